#pragma once

#include <QByteArray>
#include <QString>
#include <QVarLengthArray>

#include <initializer_list>
#include <type_traits>

namespace Telvix {

struct XmlAttribute
{
    const QString &name;
    const QString &value;
};

// Attributes written out once, for a set that many elements carry: the elements
// copy them as they are, where they would escape them anew every time. Held in both
// encodings the writers write.
class PreparedXmlAttributes
{
public:
    PreparedXmlAttributes() = default;
    explicit PreparedXmlAttributes(std::initializer_list<XmlAttribute> attributes);
    bool isEmpty() const { return m_text.isEmpty(); }

private:
    template<typename Output>
    friend class BasicXmlTextWriter;
    QString m_text;
    QByteArray m_utf8;
};

// A small indenting XML writer for the ZIV documents, into text (QString) or into
// UTF-8 bytes (QByteArray). It writes what QXmlStreamWriter writes with automatic
// formatting, at a fraction of the cost: one document per measurement is written
// twice a second in the live program and tens of thousands of times when a memory
// card is read. Characters that XML 1.0 does not allow are left out, so every
// document stays well formed. The bytes are what QString::toUtf8() makes of the text:
// a lone surrogate becomes a question mark; halves of a pair written by separate
// calls are not joined.
// The output holds what was written whenever no element is open and once the writer
// is gone; in between it may hold room for what comes next.
template<typename Output>
class BasicXmlTextWriter
{
public:
    using Attribute = XmlAttribute;
    using PreparedAttributes = PreparedXmlAttributes;
    using Char = std::conditional_t<std::is_same<Output, QByteArray>::value, char, QChar>;

    // Writes a document, or elements that start the output.
    explicit BasicXmlTextWriter(Output *output);
    // Writes elements for their place inside a document written elsewhere, after what
    // the output holds: every line, the first too, starts on a line of its own,
    // indented by indent blanks more, and so does every line of a text.
    BasicXmlTextWriter(Output *output, int indent);
    ~BasicXmlTextWriter();
    BasicXmlTextWriter(const BasicXmlTextWriter &) = delete;
    BasicXmlTextWriter &operator=(const BasicXmlTextWriter &) = delete;

    void writeStartDocument();
    void writeEndDocument();
    void writeStartElement(const QString &name);
    void writeDefaultNamespace(const QString &namespaceUri);
    void writeAttribute(const QString &name, const QString &value);
    void writeCharacters(const QString &text);
    void writeTextElement(const QString &name, const QString &text,
                          std::initializer_list<Attribute> attributes = {});
    void writeTextElement(const QString &name, const QString &text, const PreparedAttributes &attributes);
    void writeEmptyElement(const QString &name);
    void writeEndElement();

private:
    struct OpenElement
    {
        QString name;
        bool hasChildElements = false;
    };

    Char *room(int most);
    void commit(Char *end);
    void settleOutput();
    template<typename PutAttributes>
    void writeTextElementWith(const QString &name, const QString &text, int attributesRoom,
                              PutAttributes putAttributes);
    Char *closeStartTag(Char *to);
    Char *startLine(Char *to, int depth) const;

    Output *m_output;
    // Where the next character goes and where the room made so far ends; null until
    // the first write.
    Char *m_cursor = nullptr;
    Char *m_roomEnd = nullptr;
    // A document nests a few levels deep: kept in the writer, without an allocation.
    QVarLengthArray<OpenElement, 8> m_elements;
    bool m_startTagOpen = false;
    // Set for elements inside a document written elsewhere.
    bool m_linesOfTheirOwn = false;
    int m_indent = 0;
};

using XmlTextWriter = BasicXmlTextWriter<QString>;
using Utf8XmlTextWriter = BasicXmlTextWriter<QByteArray>;

extern template class BasicXmlTextWriter<QString>;
extern template class BasicXmlTextWriter<QByteArray>;

} // namespace Telvix
