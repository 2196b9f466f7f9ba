/*
 * Turns raw bytes into escaped log text, byte by byte.
 */
#include "simulatorsupport.h"

QString printable(const QByteArray &bytes)
{
    QString text;
    // Bytes from 0x80 up fail the range test whether char is signed or not; quint8 keeps them to
    // two digits, as in \xff.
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
