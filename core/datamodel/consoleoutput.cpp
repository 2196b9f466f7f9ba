/*
 * Puts text on a C stream by byte count, so embedded NULs survive.
 */
#include "consoleoutput.h"

#include <QByteArray>

namespace Telvix {

void writeUtf8(std::FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

} // namespace Telvix
