#include "xmltextwriter.h"

namespace Telvix {

namespace {

const int indentWidth = 4;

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

} // namespace

XmlTextWriter::XmlTextWriter(QString *output)
    : m_output(output)
{
    m_elements.reserve(8);
}

void XmlTextWriter::writeStartDocument()
{
    m_output->append(QLatin1String("<?xml version=\"1.0\"?>"));
}

void XmlTextWriter::writeEndDocument()
{
    while (!m_elements.isEmpty())
        writeEndElement();
    m_output->append(QLatin1Char('\n'));
}

void XmlTextWriter::startLine(int depth, QLatin1String markup)
{
    static const QString spaces(64, QLatin1Char(' '));
    if (!m_output->isEmpty())
        m_output->append(QLatin1Char('\n'));
    m_output->append(spaces.constData(), qMin(depth * indentWidth, spaces.size()));
    m_output->append(markup);
}

void XmlTextWriter::closeStartTag()
{
    if (!m_startTagOpen)
        return;
    m_output->append(QLatin1Char('>'));
    m_startTagOpen = false;
}

void XmlTextWriter::writeStartElement(const QString &name)
{
    closeStartTag();
    if (!m_elements.isEmpty())
        m_elements.last().hasChildElements = true;
    startLine(m_elements.size(), QLatin1String("<"));
    m_output->append(name);
    m_elements.append({name, false});
    m_startTagOpen = true;
}

void XmlTextWriter::writeDefaultNamespace(const QString &namespaceUri)
{
    writeAttribute(QStringLiteral("xmlns"), namespaceUri);
}

void XmlTextWriter::writeAttribute(const QString &name, const QString &value)
{
    m_output->append(QLatin1Char(' '));
    m_output->append(name);
    m_output->append(QLatin1String("=\""));
    appendEscaped(value, true);
    m_output->append(QLatin1Char('"'));
}

void XmlTextWriter::writeCharacters(const QString &text)
{
    closeStartTag();
    appendEscaped(text, false);
}

void XmlTextWriter::writeTextElement(const QString &name, const QString &text)
{
    writeStartElement(name);
    writeCharacters(text);
    writeEndElement();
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
        m_output->append(QLatin1String("/>"));
        m_startTagOpen = false;
        return;
    }
    // Read in place: a copy of the element would count a reference on its name.
    const OpenElement &element = m_elements.constLast();
    if (element.hasChildElements)
        startLine(m_elements.size() - 1, QLatin1String("</"));
    else
        m_output->append(QLatin1String("</"));
    m_output->append(element.name);
    m_output->append(QLatin1Char('>'));
    m_elements.removeLast();
}

void XmlTextWriter::appendEscaped(const QString &text, bool inAttribute)
{
    // Runs of characters that need no escape go in as a whole; most texts are one run.
    const QChar *run = text.constData();
    const QChar *const end = run + text.size();
    for (const QChar *c = run; c != end; ++c) {
        if (isPlain(*c))
            continue;
        const QLatin1String escaped = escapeOf(*c, inAttribute);
        if (escaped.data() == nullptr)
            continue;
        m_output->append(run, int(c - run));
        m_output->append(escaped);
        run = c + 1;
    }
    m_output->append(run, int(end - run));
}

} // namespace Telvix
