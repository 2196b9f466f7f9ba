/*
 * Parses into a local first, so a refused number never reaches value.
 */
#include "optionnumbers.h"

bool readNumber(const QCommandLineParser &parser, const QString &name, int minimum, int &value,
                QString &error)
{
    if (!parser.isSet(name))
        return true;
    bool ok = false;
    // toInt also clears ok for empty text or an overflow.
    const int number = parser.value(name).toInt(&ok);
    if (!ok || number < minimum) {
        error = QStringLiteral("--%1 needs a whole number of at least %2").arg(name).arg(minimum);
        return false;
    }
    value = number;
    return true;
}
