#pragma once

#include <QString>

class QTranslator;

namespace Telvix {

// The language whose catalogues a program loads: the given one, or the system
// locale's name (for example de_DE) when it is empty.
QString catalogueLanguage(const QString &language);

// Loads the catalogue ":/translations/" + name into translator and installs it. A
// missing catalogue is not reported: the empty translator is installed all the same
// and changes nothing. Later installed catalogues take precedence.
void installCatalogue(QTranslator &translator, const QString &name);

} // namespace Telvix
