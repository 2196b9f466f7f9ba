#include "translationloader.h"

#include <QCoreApplication>
#include <QLocale>

namespace TelvixApplication {

namespace {

void install(QTranslator &translator, const QString &fileName)
{
    // Installed even when nothing was loaded: an empty translator changes nothing.
    const bool loaded = translator.load(fileName);
    Q_UNUSED(loaded)
    QCoreApplication::installTranslator(&translator);
}

} // namespace

TranslationLoader::TranslationLoader(const QString &language)
{
    const QString name = language.isEmpty() ? QLocale::system().name() : language;
    install(m_qtBase, QStringLiteral(":/translations/qtbase_") + name);
    install(m_qtConnectivity, QStringLiteral(":/translations/qtconnectivity_") + name);
    install(m_english, QStringLiteral(":/translations/TelvixProject.en"));
    install(m_language, QStringLiteral(":/translations/TelvixProject.") + name);
}

} // namespace TelvixApplication
