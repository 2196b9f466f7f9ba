/*
 * Frames a DATA1 record as the comment block a report embeds, and filters an answer's text down to
 * its "id;value" lines.
 */
#include "cardreport.h"

namespace Telvix {

namespace CardReport {

QByteArray embeddedRecord(const QList<QByteArray> &record)
{
    QByteArray text = blockMarker + "\r\n";
    for (const QByteArray &line : record)
        text += itemOpening + line + itemClosing + "\r\n";
    return text + blockMarker + "\r\n";
}

QList<QByteArray> data1Lines(const QByteArray &answer)
{
    QList<QByteArray> lines;
    const QList<QByteArray> all = answer.split('\n');
    for (const QByteArray &line : all) {
        const QByteArray trimmed = line.trimmed();
        const int separator = trimmed.indexOf(';');
        bool numeric = false;
        // Without a semicolon, left(-1) gives the whole line, so a bare "240" counts as numeric
        // too; separator > 0 drops it.
        trimmed.left(separator).toInt(&numeric);
        if (separator > 0 && numeric)
            lines.append(trimmed);
    }
    return lines;
}

} // namespace CardReport

} // namespace Telvix
