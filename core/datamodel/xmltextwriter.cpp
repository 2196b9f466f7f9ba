#include "xmltextwriter.h"

#include <algorithm>
#include <cstring>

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

// Names and values are a few characters long: copied four at a time in place of a
// library call, which cost more than the copy.
QChar *put(QChar *to, const QString &text)
{
    const QChar *from = text.constData();
    int left = text.size();
    for (; left >= 4; left -= 4, from += 4, to += 4)
        std::memcpy(to, from, 4 * sizeof(QChar));
    switch (left) {
    case 3: *to++ = *from++; Q_FALLTHROUGH();
    case 2: *to++ = *from++; Q_FALLTHROUGH();
    case 1: *to++ = *from++; Q_FALLTHROUGH();
    default: break;
    }
    return to;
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

int attributeRoom(const XmlTextWriter::Attribute &attribute)
{
    return 4 + attribute.name.size() + longestEscape * attribute.value.size();
}

QChar *putAttribute(QChar *to, const XmlTextWriter::Attribute &attribute)
{
    *to++ = QLatin1Char(' ');
    to = put(to, attribute.name);
    to = put(to, QLatin1String("=\""));
    to = putEscaped(to, attribute.value, true);
    *to++ = QLatin1Char('"');
    return to;
}

} // namespace

XmlTextWriter::PreparedAttributes::PreparedAttributes(std::initializer_list<Attribute> attributes)
{
    int most = 0;
    for (const Attribute &attribute : attributes)
        most += attributeRoom(attribute);
    m_text.resize(most);
    QChar *to = m_text.data();
    for (const Attribute &attribute : attributes)
        to = putAttribute(to, attribute);
    m_text.resize(int(to - m_text.constData()));
}

XmlTextWriter::XmlTextWriter(QString *output)
    : m_output(output)
{
}

XmlTextWriter::~XmlTextWriter()
{
    settleOutput();
}

// Every call writes through one cursor into room made at once, and the text's size
// is set only when a document or an outermost element is complete: sizing the text
// for every call cost more than writing most elements.
QChar *XmlTextWriter::room(int most)
{
    if (m_cursor && m_roomEnd - m_cursor >= most)
        return m_cursor;
    const int used = m_cursor ? int(m_cursor - m_output->constData()) : m_output->size();
    // The room the caller reserved is taken whole; beyond it the text grows by half.
    const int size = qMax(qMax(used + most, m_output->capacity()), used + used / 2);
    m_output->resize(size);
    m_cursor = m_output->data() + used;
    m_roomEnd = m_output->data() + size;
    return m_cursor;
}

void XmlTextWriter::commit(QChar *end)
{
    m_cursor = end;
    if (m_elements.isEmpty())
        settleOutput();
}

void XmlTextWriter::settleOutput()
{
    if (!m_cursor)
        return;
    m_output->resize(int(m_cursor - m_output->constData()));
    m_cursor = nullptr;
    m_roomEnd = nullptr;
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
    // One indentation step of four blanks is one store.
    static_assert(indentWidth == 4, "an indentation step is four characters");
    const QChar step[indentWidth] = {QLatin1Char(' '), QLatin1Char(' '), QLatin1Char(' '), QLatin1Char(' ')};
    for (int level = qMin(depth, maxIndent / indentWidth); level > 0; --level, to += indentWidth)
        std::memcpy(to, step, sizeof(step));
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
    QChar *to = room(1);
    *to++ = QLatin1Char('\n');
    commit(to);
}

void XmlTextWriter::writeStartElement(const QString &name)
{
    QChar *to = room(3 + maxIndent + name.size());
    to = closeStartTag(to);
    if (!m_elements.isEmpty())
        m_elements.last().hasChildElements = true;
    to = startLine(to, m_elements.size());
    *to++ = QLatin1Char('<');
    m_elements.append({name, false});
    commit(put(to, name));
    m_startTagOpen = true;
}

void XmlTextWriter::writeDefaultNamespace(const QString &namespaceUri)
{
    writeAttribute(QStringLiteral("xmlns"), namespaceUri);
}

void XmlTextWriter::writeAttribute(const QString &name, const QString &value)
{
    const Attribute attribute{name, value};
    commit(putAttribute(room(attributeRoom(attribute)), attribute));
}

void XmlTextWriter::writeCharacters(const QString &text)
{
    QChar *to = room(1 + longestEscape * text.size());
    to = closeStartTag(to);
    commit(putEscaped(to, text, false));
}

// What a start element, the attributes, the text and the end element would write,
// in one piece: most of a document is such elements.
template<typename PutAttributes>
void XmlTextWriter::writeTextElementWith(const QString &name, const QString &text, int attributesRoom,
                                         PutAttributes putAttributes)
{
    QChar *to = room(6 + maxIndent + 2 * name.size() + longestEscape * text.size() + attributesRoom);
    to = closeStartTag(to);
    if (!m_elements.isEmpty())
        m_elements.last().hasChildElements = true;
    to = startLine(to, m_elements.size());
    *to++ = QLatin1Char('<');
    to = put(to, name);
    to = putAttributes(to);
    *to++ = QLatin1Char('>');
    to = putEscaped(to, text, false);
    to = put(to, QLatin1String("</"));
    to = put(to, name);
    *to++ = QLatin1Char('>');
    commit(to);
}

void XmlTextWriter::writeTextElement(const QString &name, const QString &text,
                                     std::initializer_list<Attribute> attributes)
{
    int attributesRoom = 0;
    for (const Attribute &attribute : attributes)
        attributesRoom += attributeRoom(attribute);
    writeTextElementWith(name, text, attributesRoom, [&attributes](QChar *to) {
        for (const Attribute &attribute : attributes)
            to = putAttribute(to, attribute);
        return to;
    });
}

void XmlTextWriter::writeTextElement(const QString &name, const QString &text,
                                     const PreparedAttributes &attributes)
{
    writeTextElementWith(name, text, attributes.m_text.size(),
                         [&attributes](QChar *to) { return put(to, attributes.m_text); });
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
        QChar *to = put(room(2), QLatin1String("/>"));
        m_elements.removeLast();
        m_startTagOpen = false;
        commit(to);
        return;
    }
    // Read in place: a copy of the element would count a reference on its name.
    const OpenElement &element = qAsConst(m_elements).last();
    QChar *to = room(4 + maxIndent + element.name.size());
    if (element.hasChildElements)
        to = startLine(to, m_elements.size() - 1);
    to = put(to, QLatin1String("</"));
    to = put(to, element.name);
    *to++ = QLatin1Char('>');
    m_elements.removeLast();
    commit(to);
}

} // namespace Telvix
