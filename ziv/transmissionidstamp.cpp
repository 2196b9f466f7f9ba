/*
 * Changes one attribute of an XML file by editing its text instead of writing the document anew.
 * stampTransmissionId reads the file whole, has rootStartTag parse it to find the root's start
 * tag, and puts in the value quoted by escapedAttributeValue. The checks all come before the file
 * is opened for writing, so a refused input stays as it was.
 */
#include "transmissionidstamp.h"

#include "durablefiles.h"
#include "zivxmlforms.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QXmlStreamReader>

namespace Telvix {

namespace {

// A single result is a few kilobytes; anything far larger is not one.
constexpr qint64 maximumResultSize = 16 * 1024 * 1024;

// Tab, line feed and carriage return become character references because a parser would turn them
// into spaces inside an attribute value.
QString escapedAttributeValue(const QString &value)
{
    QString escaped;
    escaped.reserve(value.size());
    for (const QChar c : xmlSafe(value)) {
        switch (c.unicode()) {
        case '&': escaped += QLatin1String("&amp;"); break;
        case '<': escaped += QLatin1String("&lt;"); break;
        case '>': escaped += QLatin1String("&gt;"); break;
        case '"': escaped += QLatin1String("&quot;"); break;
        case '\t': escaped += QLatin1String("&#9;"); break;
        case '\n': escaped += QLatin1String("&#10;"); break;
        case '\r': escaped += QLatin1String("&#13;"); break;
        default: escaped += c;
        }
    }
    return escaped;
}

// The span of the root element's start tag, or an empty span when the text is no
// well-formed SingleResult document.
struct Span
{
    int begin = 0;
    int end = 0;
};

Span rootStartTag(const QString &text)
{
    QXmlStreamReader xml(text);
    Span tag;
    bool rootSeen = false;
    // Parsing goes on after the root tag is found, so that an error anywhere later in the document
    // still makes the result an empty span.
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && !rootSeen) {
            rootSeen = true;
            if (xml.name() != QLatin1String("SingleResult") || xml.namespaceUri() != QLatin1String("urn:ZIV-schema"))
                return {};
            tag.end = int(xml.characterOffset());
            // Attribute values cannot hold a '<', so the tag starts at the last one.
            tag.begin = text.lastIndexOf(QLatin1Char('<'), tag.end - 1);
        }
    }
    if (xml.hasError() || !rootSeen || tag.begin < 0)
        return {};
    return tag;
}

} // namespace

bool stampTransmissionId(const QString &fileName, const QString &transmissionId)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly) || file.size() > maximumResultSize)
        return false;
    const QByteArray bytes = file.readAll();
    file.close();
    const QString text = QString::fromUtf8(bytes);
    // Invalid bytes decode to replacement characters, which encode differently, so they show up in
    // this round trip.
    if (text.toUtf8() != bytes)
        return false; // not UTF-8: leave what we cannot rewrite faithfully
    const Span tag = rootStartTag(text);
    if (tag.end <= tag.begin)
        return false;

    QString startTag = text.mid(tag.begin, tag.end - tag.begin);
    const QString attribute = QStringLiteral("TransmissionId=\"%1\"").arg(escapedAttributeValue(transmissionId));
    // The whitespace required in front keeps a longer name such as OldTransmissionId from
    // matching.
    static const QRegularExpression existing(QStringLiteral("(?<=\\s)TransmissionId\\s*=\\s*(\"[^\"]*\"|'[^']*')"));
    const QRegularExpressionMatch match = existing.match(startTag);
    if (match.hasMatch()) {
        startTag.replace(match.capturedStart(), match.capturedLength(), attribute);
    } else {
        // The attribute goes in before the closing characters: at index 13 both for <SingleResult>
        // and for <SingleResult/>.
        const int close = startTag.endsWith(QLatin1String("/>")) ? startTag.size() - 2 : startTag.size() - 1;
        startTag.insert(close, QLatin1Char(' ') + attribute);
    }
    const QString stamped = text.left(tag.begin) + startTag + text.mid(tag.end);
    if (stamped == text)
        return true;

    QSaveFile out(fileName);
    const QByteArray outBytes = stamped.toUtf8();
    // A failed open or a short write ends the chain before the commit, and QSaveFile then drops
    // its temporary file and leaves the old result in place.
    return out.open(QIODevice::WriteOnly) && out.write(outBytes) == outBytes.size() && commitDurably(out);
}

} // namespace Telvix
