#include "xmltextwriter.h"

#include <algorithm>

namespace Telvix {

namespace {

const int indentWidth = 4;
const int maxIndent = 64;

bool allowedInXml(QChar c)
{
    const ushort u = c.unicode();
    if (u < 0x20)
        return u == '\t' || u == '\n' || u == '\r';
    return u != 0xFFFE && u != 0xFFFF;
}

// Whether c goes in as it is in text and in attributes; decides nearly every
// character of a document by one comparison.
bool isPlain(QChar c)
{
    const ushort u = c.unicode();
    if (u > '>')
        return u < 0xFFFE;
    return u >= ' ' && u != '&' && u != '<' && u != '>' && u != '"';
}

// What stands for c in the output: a null text when c goes in as it is, an empty
// text when it is left out.
QLatin1String escapeOf(QChar c, bool inAttribute)
{
    switch (c.unicode()) {
    case '&': return QLatin1String("&amp;");
    case '<': return QLatin1String("&lt;");
    case '>': return QLatin1String("&gt;");
    case '"': return QLatin1String("&quot;");
    case '\t': return inAttribute ? QLatin1String("&#9;") : QLatin1String();
    case '\n': return inAttribute ? QLatin1String("&#10;") : QLatin1String();
    case '\r': return inAttribute ? QLatin1String("&#13;") : QLatin1String();
    default:
        return allowedInXml(c) ? QLatin1String() : QLatin1String("");
    }
}

// The longest text that stands for one character.
const int longestEscape = 6;

QChar *put(QChar *to, QLatin1String text)
{
    for (const char c : text)
        *to++ = QLatin1Char(c);
    return to;
}

QChar *put(QChar *to, const QString &text)
{
    std::copy(text.constData(), text.constData() + text.size(), to);
    return to + text.size();
}

QChar *putEscaped(QChar *to, const QString &text, bool inAttribute)
{
    for (const QChar c : text) {
        if (isPlain(c)) {
            *to++ = c;
            continue;
        }
        const QLatin1String escaped = escapeOf(c, inAttribute);
        if (escaped.data() == nullptr)
            *to++ = c;
        else
            to = put(to, escaped);
    }
    return to;
}

} // namespace

XmlTextWriter::XmlTextWriter(QString *output)
    : m_output(output)
{
    m_elements.reserve(8);
}

// Every call writes through one cursor into room made at once: appending piece by
// piece called into the library for every bracket, name and quote.
QChar *XmlTextWriter::room(int most)
{
    const int used = m_output->size();
    m_output->resize(used + most);
    return m_output->data() + used;
}

void XmlTextWriter::commit(const QChar *end)
{
    m_output->resize(int(end - m_output->constData()));
}

QChar *XmlTextWriter::closeStartTag(QChar *to)
{
    if (m_startTagOpen) {
        *to++ = QLatin1Char('>');
        m_startTagOpen = false;
    }
    return to;
}

QChar *XmlTextWriter::startLine(QChar *to, int depth) const
{
    if (to != m_output->constData())
        *to++ = QLatin1Char('\n');
    const QChar *const lineStart = to;
    for (const QChar *const end = lineStart + qMin(depth * indentWidth, maxIndent); to != end;)
        *to++ = QLatin1Char(' ');
    return to;
}

void XmlTextWriter::writeStartDocument()
{
    const QLatin1String declaration("<?xml version=\"1.0\"?>");
    commit(put(room(declaration.size()), declaration));
}

void XmlTextWriter::writeEndDocument()
{
    while (!m_elements.isEmpty())
        writeEndElement();
    m_output->append(QLatin1Char('\n'));
}

void XmlTextWriter::writeStartElement(const QString &name)
{
    QChar *to = room(3 + maxIndent + name.size());
    to = closeStartTag(to);
    if (!m_elements.isEmpty())
        m_elements.last().hasChildElements = true;
    to = startLine(to, m_elements.size());
    *to++ = QLatin1Char('<');
    commit(put(to, name));
    m_elements.append({name, false});
    m_startTagOpen = true;
}

void XmlTextWriter::writeDefaultNamespace(const QString &namespaceUri)
{
    writeAttribute(QStringLiteral("xmlns"), namespaceUri);
}

void XmlTextWriter::writeAttribute(const QString &name, const QString &value)
{
    QChar *to = room(4 + name.size() + longestEscape * value.size());
    *to++ = QLatin1Char(' ');
    to = put(to, name);
    to = put(to, QLatin1String("=\""));
    to = putEscaped(to, value, true);
    *to++ = QLatin1Char('"');
    commit(to);
}

void XmlTextWriter::writeCharacters(const QString &text)
{
    QChar *to = room(1 + longestEscape * text.size());
    to = closeStartTag(to);
    commit(putEscaped(to, text, false));
}

void XmlTextWriter::writeTextElement(const QString &name, const QString &text,
                                     std::initializer_list<Attribute> attributes)
{
    // What a start element, the attributes, the text and the end element would write,
    // in one piece: most of a document is such elements.
    int most = 6 + maxIndent + 2 * name.size() + longestEscape * text.size();
    for (const Attribute &attribute : attributes)
        most += 4 + attribute.name.size() + longestEscape * attribute.value.size();
    QChar *to = room(most);
    to = closeStartTag(to);
    if (!m_elements.isEmpty())
        m_elements.last().hasChildElements = true;
    to = startLine(to, m_elements.size());
    *to++ = QLatin1Char('<');
    to = put(to, name);
    for (const Attribute &attribute : attributes) {
        *to++ = QLatin1Char(' ');
        to = put(to, attribute.name);
        to = put(to, QLatin1String("=\""));
        to = putEscaped(to, attribute.value, true);
        *to++ = QLatin1Char('"');
    }
    *to++ = QLatin1Char('>');
    to = putEscaped(to, text, false);
    to = put(to, QLatin1String("</"));
    to = put(to, name);
    *to++ = QLatin1Char('>');
    commit(to);
}

void XmlTextWriter::writeEmptyElement(const QString &name)
{
    writeStartElement(name);
    writeEndElement();
}

void XmlTextWriter::writeEndElement()
{
    if (m_elements.isEmpty())
        return;
    if (m_startTagOpen) {
        m_elements.removeLast();
        commit(put(room(2), QLatin1String("/>")));
        m_startTagOpen = false;
        return;
    }
    // Read in place: a copy of the element would count a reference on its name.
    const OpenElement &element = m_elements.constLast();
    QChar *to = room(4 + maxIndent + element.name.size());
    if (element.hasChildElements)
        to = startLine(to, m_elements.size() - 1);
    to = put(to, QLatin1String("</"));
    to = put(to, element.name);
    *to++ = QLatin1Char('>');
    commit(to);
    m_elements.removeLast();
}

} // namespace Telvix
