#pragma once

#include <QList>
#include <QString>

class QObject;
class QTranslator;

namespace Orvand {

// Installs Qt's, the data layer's and Telvix live's catalogues for language (e.g.
// "de_DE"; empty = the system locale), the English plural forms underneath. The
// translators are owner's children and stay installed as long as it lives. The
// catalogues come from the program's resources (telvix_live_catalogues).
QList<QTranslator *> installLiveCatalogues(QObject *owner, const QString &language);

} // namespace Orvand
