/*
 * Turns the requested language into one catalogue name and uses it for three of the four
 * catalogues; the English one has a fixed name and goes in before the project's.
 */
#include "translationloader.h"

#include "translationcatalogue.h"

namespace TelvixApplication {

TranslationLoader::TranslationLoader(const QString &language)
{
    const QString name = Telvix::catalogueLanguage(language);
    Telvix::installCatalogue(m_qtBase, QStringLiteral("qtbase_") + name);
    Telvix::installCatalogue(m_qtConnectivity, QStringLiteral("qtconnectivity_") + name);
    Telvix::installCatalogue(m_english, QStringLiteral("TelvixProject.en"));
    Telvix::installCatalogue(m_language, QStringLiteral("TelvixProject.") + name);
}

} // namespace TelvixApplication
