#include "livecatalogues.h"

#include "translationcatalogue.h"

#include <QStringList>
#include <QTranslator>

namespace Orvand {

QList<QTranslator *> installLiveCatalogues(QObject *owner, const QString &language)
{
    const QString locale = Telvix::catalogueLanguage(language);
    const QStringList catalogues = {
        QStringLiteral("qtbase_") + locale,
        QStringLiteral("qtconnectivity_") + locale,
        // The probe connection and device are the console program's; their texts come
        // from its catalogue, below the program's own ones.
        QStringLiteral("TelvixProject.en.ts"),
        QStringLiteral("TelvixProject.") + locale,
        // Only the plural forms of the data layer exist in English; the program's own
        // English catalogue is missing on purpose and simply fails to load.
        QStringLiteral("OrvandCore.en.ts"),
        QStringLiteral("OrvandUi.en.ts"),
        QStringLiteral("Telvix_live.en.ts"),
        QStringLiteral("OrvandCore.") + locale,
        QStringLiteral("OrvandUi.") + locale,
        QStringLiteral("Telvix_live.") + locale,
    };
    QList<QTranslator *> translators;
    for (const QString &catalogue : catalogues) {
        auto *translator = new QTranslator(owner);
        Telvix::installCatalogue(*translator, catalogue);
        translators.append(translator);
    }
    return translators;
}

} // namespace Orvand
