#pragma once

#include "data1parser.h"

#include <QByteArray>

namespace Telvix {

// How a DATA1 answer travels on a byte stream (serial line or the radio adapter's data
// mode). The instruments frame it by generation:
// - LegacyLf: two length bytes, the text, then LF and NUL; a reader finds the end by
//   that pair alone and takes the length bytes as they come.
// - every other generation: two bytes big-endian payload length L, the payload, then
//   eight check bytes.
// Readers, writers and the simulated instruments share these functions so that they
// agree on every byte.

// Bytes around the payload of a length-framed answer.
constexpr int frameOverhead = 10;
// The largest frame a two-byte length can announce.
constexpr int maximumFrameSize = 0xFFFF + frameOverhead;

// Whether buffer holds a whole answer of the generation; length is set to the payload
// length a reader takes (for LegacyLf everything after the length bytes, as the buffer
// size). Checks no check bytes.
bool isFrameComplete(const QByteArray &buffer, Data1Dialect dialect, quint16 &length);
// The answer inside a complete frame: length bytes from byte 2.
QByteArray framePayload(const QByteArray &buffer, quint16 length);
// The frame an instrument of the generation sends for text. The check bytes are the
// byte sum of the payload as eight upper-case hexadecimal digits.
QByteArray frameAnswer(const QByteArray &text, Data1Dialect generation);

} // namespace Telvix
