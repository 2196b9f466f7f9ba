#pragma once

#include <QByteArray>
#include <QString>

namespace Telvix {

// Instruments and probes pad their texts with NUL bytes: a text ends at the first NUL.
// A null byte array gives a null text, an empty one an empty text.

// Every byte decoded as ISO 8859-1, so that a parser sees the instrument's bytes
// unchanged (a DATA1 answer, a firmware revision).
QString latin1UpToNul(const QByteArray &bytes);
// For texts the peer encodes as UTF-8 (GATT strings, the serial identification).
QString utf8UpToNul(const QByteArray &bytes);

} // namespace Telvix
