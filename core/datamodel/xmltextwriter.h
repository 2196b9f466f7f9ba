#pragma once

#include <QString>
#include <QVarLengthArray>

#include <initializer_list>

namespace Telvix {

// A small indenting XML writer into text for the ZIV documents. It writes what
// QXmlStreamWriter writes with automatic formatting, at a fraction of the cost:
// one document per measurement is written twice a second in the live program and
// tens of thousands of times when a memory card is read. Characters that XML 1.0
// does not allow are left out, so every document stays well formed.
// The output holds what was written whenever no element is open and once the writer
// is gone; in between it may hold room for what comes next.
class XmlTextWriter
{
public:
    explicit XmlTextWriter(QString *output);
    ~XmlTextWriter();
    XmlTextWriter(const XmlTextWriter &) = delete;
    XmlTextWriter &operator=(const XmlTextWriter &) = delete;

    void writeStartDocument();
    void writeEndDocument();
    void writeStartElement(const QString &name);
    void writeDefaultNamespace(const QString &namespaceUri);
    void writeAttribute(const QString &name, const QString &value);
    void writeCharacters(const QString &text);
    struct Attribute
    {
        const QString &name;
        const QString &value;
    };
    void writeTextElement(const QString &name, const QString &text,
                          std::initializer_list<Attribute> attributes = {});
    // Attributes written out once, for a set that many elements carry: the elements
    // copy them as they are, where they would escape them anew every time.
    class PreparedAttributes
    {
    public:
        PreparedAttributes() = default;
        explicit PreparedAttributes(std::initializer_list<Attribute> attributes);
        bool isEmpty() const { return m_text.isEmpty(); }

    private:
        friend class XmlTextWriter;
        QString m_text;
    };
    void writeTextElement(const QString &name, const QString &text, const PreparedAttributes &attributes);
    void writeEmptyElement(const QString &name);
    void writeEndElement();

private:
    struct OpenElement
    {
        QString name;
        bool hasChildElements = false;
    };

    QChar *room(int most);
    void commit(QChar *end);
    void settleOutput();
    template<typename PutAttributes>
    void writeTextElementWith(const QString &name, const QString &text, int attributesRoom,
                              PutAttributes putAttributes);
    QChar *closeStartTag(QChar *to);
    QChar *startLine(QChar *to, int depth) const;

    QString *m_output;
    // Where the next character goes and where the room made so far ends; null until
    // the first write.
    QChar *m_cursor = nullptr;
    QChar *m_roomEnd = nullptr;
    // A document nests a few levels deep: kept in the writer, without an allocation.
    QVarLengthArray<OpenElement, 8> m_elements;
    bool m_startTagOpen = false;
};

} // namespace Telvix
