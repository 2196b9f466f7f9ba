#include "simulatorsupport.h"

bool readNumber(const QCommandLineParser &parser, const QString &name, int minimum, int &value,
                QString &error)
{
    if (!parser.isSet(name))
        return true;
    bool ok = false;
    const int number = parser.value(name).toInt(&ok);
    if (!ok || number < minimum) {
        error = QStringLiteral("--%1 needs a whole number of at least %2").arg(name).arg(minimum);
        return false;
    }
    value = number;
    return true;
}

QString printable(const QByteArray &bytes)
{
    QString text;
    for (const char byte : bytes) {
        if (byte == '\r')
            text += QLatin1String("\\r");
        else if (byte == '\n')
            text += QLatin1String("\\n");
        else if (byte >= 0x20 && byte < 0x7F && byte != '\\')
            text += QLatin1Char(byte);
        else
            text += QStringLiteral("\\x%1").arg(quint8(byte), 2, 16, QLatin1Char('0'));
    }
    return text;
}
