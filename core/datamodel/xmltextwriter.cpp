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

} // namespace

XmlTextWriter::XmlTextWriter(QString *output)
    : m_output(output)
{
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

void XmlTextWriter::startLine()
{
    if (!m_output->isEmpty())
        m_output->append(QLatin1Char('\n'));
    static const QString spaces(64, QLatin1Char(' '));
    m_output->append(spaces.constData(), qMin(m_elements.size() * indentWidth, spaces.size()));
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
    startLine();
    m_output->append(QLatin1Char('<'));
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
    const OpenElement element = m_elements.takeLast();
    if (m_startTagOpen) {
        m_output->append(QLatin1String("/>"));
        m_startTagOpen = false;
        return;
    }
    if (element.hasChildElements)
        startLine();
    m_output->append(QLatin1String("</"));
    m_output->append(element.name);
    m_output->append(QLatin1Char('>'));
}

void XmlTextWriter::appendEscaped(const QString &text, bool inAttribute)
{
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&': m_output->append(QLatin1String("&amp;")); break;
        case '<': m_output->append(QLatin1String("&lt;")); break;
        case '>': m_output->append(QLatin1String("&gt;")); break;
        case '"': m_output->append(QLatin1String("&quot;")); break;
        case '\t': m_output->append(inAttribute ? QLatin1String("&#9;") : QLatin1String("\t")); break;
        case '\n': m_output->append(inAttribute ? QLatin1String("&#10;") : QLatin1String("\n")); break;
        case '\r': m_output->append(inAttribute ? QLatin1String("&#13;") : QLatin1String("\r")); break;
        default:
            if (allowedInXml(c))
                m_output->append(c);
        }
    }
}

} // namespace Telvix
