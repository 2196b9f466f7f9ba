/*
 * Picks a program's catalogue language and installs catalogues from its resources; the application
 * keeps only a pointer, so the caller's translator must outlive its use.
 */
#include "translationcatalogue.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

namespace Telvix {

QString catalogueLanguage(const QString &language)
{
    return language.isEmpty() ? QLocale::system().name() : language;
}

void installCatalogue(QTranslator &translator, const QString &name)
{
    const bool loaded = translator.load(QStringLiteral(":/translations/") + name);
    Q_UNUSED(loaded)
    QCoreApplication::installTranslator(&translator);
}

} // namespace Telvix
