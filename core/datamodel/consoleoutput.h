#pragma once

#include <QString>

#include <cstdio>

namespace Telvix {

// Writes the text as UTF-8, exactly as given, and flushes the stream at once, so that
// the lines of both programs reach a caller's pipe in order.
void writeUtf8(std::FILE *stream, const QString &text);

} // namespace Telvix
