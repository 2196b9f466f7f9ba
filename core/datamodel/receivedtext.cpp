/*
 * Decodes received bytes up to the first NUL, or whole without one.
 */
#include "receivedtext.h"

namespace Telvix {

namespace {

int lengthUpToNul(const QByteArray &bytes)
{
    const int end = bytes.indexOf('\0');
    return end < 0 ? bytes.size() : end;
}

} // namespace

QString latin1UpToNul(const QByteArray &bytes)
{
    // Without this check a null array would decode to an empty but non-null text.
    if (bytes.isNull())
        return QString();
    return QString::fromLatin1(bytes.constData(), lengthUpToNul(bytes));
}

QString utf8UpToNul(const QByteArray &bytes)
{
    if (bytes.isNull())
        return QString();
    return QString::fromUtf8(bytes.constData(), lengthUpToNul(bytes));
}

} // namespace Telvix
