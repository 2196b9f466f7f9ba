#include "xmltextwriter.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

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
// The most bytes a character of text takes in UTF-8: a pair of surrogates takes four.
const int longestUtf8 = 3;

template<typename Char>
constexpr bool isUtf8 = std::is_same<Char, char>::value;

// c is ASCII where the output is UTF-8.
template<typename Char>
Char asChar(QChar c)
{
    if constexpr (isUtf8<Char>)
        return char(c.unicode());
    else
        return c;
}

template<typename Char>
Char *put(Char *to, QLatin1String text)
{
    for (const char c : text)
        *to++ = asChar<Char>(QLatin1Char(c));
    return to;
}

// Names and values are a few characters long: copied four at a time in place of a
// library call, which cost more than the copy.
QChar *putRaw(QChar *to, const QString &text)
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

// Encodes the character at from, which is no ASCII, and moves from past what it
// took. A surrogate pair is joined where only characters left out stand between its
// halves, as the text output would have them side by side.
char *putNonAscii(char *to, const QChar *&from, const QChar *end, bool leaveOutForbidden)
{
    const ushort u = (from++)->unicode();
    if (u < 0x800) {
        *to++ = char(0xC0 | (u >> 6));
        *to++ = char(0x80 | (u & 0x3F));
        return to;
    }
    if (!QChar::isSurrogate(u)) {
        if (leaveOutForbidden && !allowedInXml(QChar(u)))
            return to;
        *to++ = char(0xE0 | (u >> 12));
        *to++ = char(0x80 | ((u >> 6) & 0x3F));
        *to++ = char(0x80 | (u & 0x3F));
        return to;
    }
    const QChar *low = from;
    while (leaveOutForbidden && low != end && !allowedInXml(*low))
        ++low;
    if (!QChar::isHighSurrogate(u) || low == end || !low->isLowSurrogate()) {
        *to++ = '?';
        return to;
    }
    const uint code = QChar::surrogateToUcs4(u, low->unicode());
    *to++ = char(0xF0 | (code >> 18));
    *to++ = char(0x80 | ((code >> 12) & 0x3F));
    *to++ = char(0x80 | ((code >> 6) & 0x3F));
    *to++ = char(0x80 | (code & 0x3F));
    from = low + 1;
    return to;
}

// Copies the ASCII characters from from on that go in as they are (in escaped text
// all but those escaped and those below a blank), eight at a time while eight are
// left, and moves both past them. to has room for a byte for every character left.
template<bool escaped>
void copyAsciiRun(const QChar *&from, const QChar *end, char *&to)
{
#ifdef __SSE2__
    const __m128i notAscii = _mm_set1_epi16(short(0xFF80));
    const __m128i beforeBlank = _mm_set1_epi16(0x1F);
    while (end - from >= 8) {
        const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i *>(from));
        __m128i plain = _mm_cmpeq_epi16(_mm_and_si128(chars, notAscii), _mm_setzero_si128());
        if (escaped) {
            const __m128i special = _mm_or_si128(
                _mm_or_si128(_mm_cmpeq_epi16(chars, _mm_set1_epi16('&')), _mm_cmpeq_epi16(chars, _mm_set1_epi16('<'))),
                _mm_or_si128(_mm_cmpeq_epi16(chars, _mm_set1_epi16('>')), _mm_cmpeq_epi16(chars, _mm_set1_epi16('"'))));
            plain = _mm_andnot_si128(special, _mm_and_si128(plain, _mm_cmpgt_epi16(chars, beforeBlank)));
        }
        // Stored whole even where fewer go in as they are: to has room for all eight.
        _mm_storel_epi64(reinterpret_cast<__m128i *>(to), _mm_packus_epi16(chars, chars));
        const unsigned plainMask = unsigned(_mm_movemask_epi8(plain));
        if (plainMask != 0xFFFF) {
            const int count = __builtin_ctz(~plainMask) / 2;
            from += count;
            to += count;
            return;
        }
        from += 8;
        to += 8;
    }
#endif
    for (; from != end && from->unicode() < 0x80 && (!escaped || isPlain(*from)); ++from)
        *to++ = char(from->unicode());
}

char *putRaw(char *to, const QString &text)
{
    const QChar *from = text.constData();
    const QChar *const end = from + text.size();
    while (from != end) {
        copyAsciiRun<false>(from, end, to);
        if (from != end)
            to = putNonAscii(to, from, end, false);
    }
    return to;
}

template<typename Char>
Char *putLineBreak(Char *to, int indent)
{
    *to++ = asChar<Char>(QLatin1Char('\n'));
    for (; indent > 0; --indent)
        *to++ = asChar<Char>(QLatin1Char(' '));
    return to;
}

template<typename Char>
int nameRoom(int size)
{
    return isUtf8<Char> ? longestUtf8 * size : size;
}

// What a text of size characters takes at most, each line of it indented by indent.
template<typename Char>
int textRoom(int size, int indent)
{
    return std::max({longestEscape, 1 + indent, isUtf8<Char> ? longestUtf8 : 1}) * size;
}

template<typename Char>
Char *putEscaped(Char *to, const QString &text, bool inAttribute, int indent)
{
    const QChar *from = text.constData();
    const QChar *const end = from + text.size();
    while (from != end) {
        if constexpr (isUtf8<Char>) {
            copyAsciiRun<true>(from, end, to);
            if (from == end)
                break;
            if (from->unicode() >= 0x80) {
                to = putNonAscii(to, from, end, true);
                continue;
            }
        }
        const QChar c = *from++;
        if (isPlain(c)) {
            *to++ = asChar<Char>(c);
            continue;
        }
        if (c == QLatin1Char('\n') && !inAttribute) {
            to = putLineBreak(to, indent);
            continue;
        }
        const QLatin1String escaped = escapeOf(c, inAttribute);
        if (escaped.data() == nullptr)
            *to++ = asChar<Char>(c);
        else
            to = put(to, escaped);
    }
    return to;
}

template<typename Char>
int attributeRoom(const XmlAttribute &attribute)
{
    // An attribute's line breaks are escaped: its text takes no indentation.
    return 4 + nameRoom<Char>(attribute.name.size()) + textRoom<Char>(attribute.value.size(), 0);
}

template<typename Char>
Char *putAttribute(Char *to, const XmlAttribute &attribute)
{
    *to++ = asChar<Char>(QLatin1Char(' '));
    to = putRaw(to, attribute.name);
    to = put(to, QLatin1String("=\""));
    to = putEscaped(to, attribute.value, true, 0);
    *to++ = asChar<Char>(QLatin1Char('"'));
    return to;
}

template<typename Output>
void prepareAttributes(Output &text, std::initializer_list<XmlAttribute> attributes)
{
    using Char = typename BasicXmlTextWriter<Output>::Char;
    int most = 0;
    for (const XmlAttribute &attribute : attributes)
        most += attributeRoom<Char>(attribute);
    text.resize(most);
    Char *const start = text.data();
    Char *to = start;
    for (const XmlAttribute &attribute : attributes)
        to = putAttribute(to, attribute);
    text.resize(int(to - start));
}

} // namespace

PreparedXmlAttributes::PreparedXmlAttributes(std::initializer_list<XmlAttribute> attributes)
{
    prepareAttributes(m_text, attributes);
    prepareAttributes(m_utf8, attributes);
}

template<typename Output>
BasicXmlTextWriter<Output>::BasicXmlTextWriter(Output *output)
    : m_output(output)
{
}

template<typename Output>
BasicXmlTextWriter<Output>::BasicXmlTextWriter(Output *output, int indent)
    : m_output(output)
    , m_linesOfTheirOwn(true)
    , m_indent(std::max(indent, 0))
{
}

template<typename Output>
BasicXmlTextWriter<Output>::~BasicXmlTextWriter()
{
    settleOutput();
}

// Every call writes through one cursor into room made at once, and the text's size
// is set only when a document or an outermost element is complete: sizing the text
// for every call cost more than writing most elements.
template<typename Output>
auto BasicXmlTextWriter<Output>::room(int most) -> Char *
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

template<typename Output>
void BasicXmlTextWriter<Output>::commit(Char *end)
{
    m_cursor = end;
    if (m_elements.isEmpty())
        settleOutput();
}

template<typename Output>
void BasicXmlTextWriter<Output>::settleOutput()
{
    if (!m_cursor)
        return;
    m_output->resize(int(m_cursor - m_output->constData()));
    m_cursor = nullptr;
    m_roomEnd = nullptr;
}

template<typename Output>
auto BasicXmlTextWriter<Output>::closeStartTag(Char *to) -> Char *
{
    if (m_startTagOpen) {
        *to++ = asChar<Char>(QLatin1Char('>'));
        m_startTagOpen = false;
    }
    return to;
}

template<typename Output>
auto BasicXmlTextWriter<Output>::startLine(Char *to, int depth) const -> Char *
{
    if (m_linesOfTheirOwn || to != m_output->constData())
        to = putLineBreak(to, m_indent);
    // One indentation step of four blanks is one store.
    static_assert(indentWidth == 4, "an indentation step is four characters");
    const Char blank = asChar<Char>(QLatin1Char(' '));
    const Char step[indentWidth] = {blank, blank, blank, blank};
    for (int level = qMin(depth, maxIndent / indentWidth); level > 0; --level, to += indentWidth)
        std::memcpy(to, step, sizeof(step));
    return to;
}

template<typename Output>
void BasicXmlTextWriter<Output>::writeStartDocument()
{
    const QLatin1String declaration("<?xml version=\"1.0\"?>");
    commit(put(room(declaration.size()), declaration));
}

template<typename Output>
void BasicXmlTextWriter<Output>::writeEndDocument()
{
    while (!m_elements.isEmpty())
        writeEndElement();
    Char *to = room(1);
    *to++ = asChar<Char>(QLatin1Char('\n'));
    commit(to);
}

template<typename Output>
void BasicXmlTextWriter<Output>::writeStartElement(const QString &name)
{
    Char *to = room(3 + m_indent + maxIndent + nameRoom<Char>(name.size()));
    to = closeStartTag(to);
    if (!m_elements.isEmpty())
        m_elements.last().hasChildElements = true;
    to = startLine(to, m_elements.size());
    *to++ = asChar<Char>(QLatin1Char('<'));
    m_elements.append({name, false});
    commit(putRaw(to, name));
    m_startTagOpen = true;
}

template<typename Output>
void BasicXmlTextWriter<Output>::writeDefaultNamespace(const QString &namespaceUri)
{
    writeAttribute(QStringLiteral("xmlns"), namespaceUri);
}

template<typename Output>
void BasicXmlTextWriter<Output>::writeAttribute(const QString &name, const QString &value)
{
    const Attribute attribute{name, value};
    commit(putAttribute(room(attributeRoom<Char>(attribute)), attribute));
}

template<typename Output>
void BasicXmlTextWriter<Output>::writeCharacters(const QString &text)
{
    Char *to = room(1 + textRoom<Char>(text.size(), m_indent));
    to = closeStartTag(to);
    commit(putEscaped(to, text, false, m_indent));
}

// What a start element, the attributes, the text and the end element would write,
// in one piece: most of a document is such elements.
template<typename Output>
template<typename PutAttributes>
void BasicXmlTextWriter<Output>::writeTextElementWith(const QString &name, const QString &text, int attributesRoom,
                                                      PutAttributes putAttributes)
{
    Char *to = room(6 + m_indent + maxIndent + 2 * nameRoom<Char>(name.size()) + textRoom<Char>(text.size(), m_indent)
                    + attributesRoom);
    to = closeStartTag(to);
    if (!m_elements.isEmpty())
        m_elements.last().hasChildElements = true;
    to = startLine(to, m_elements.size());
    *to++ = asChar<Char>(QLatin1Char('<'));
    to = putRaw(to, name);
    to = putAttributes(to);
    *to++ = asChar<Char>(QLatin1Char('>'));
    to = putEscaped(to, text, false, m_indent);
    to = put(to, QLatin1String("</"));
    to = putRaw(to, name);
    *to++ = asChar<Char>(QLatin1Char('>'));
    commit(to);
}

template<typename Output>
void BasicXmlTextWriter<Output>::writeTextElement(const QString &name, const QString &text,
                                                  std::initializer_list<Attribute> attributes)
{
    int attributesRoom = 0;
    for (const Attribute &attribute : attributes)
        attributesRoom += attributeRoom<Char>(attribute);
    writeTextElementWith(name, text, attributesRoom, [&attributes](Char *to) {
        for (const Attribute &attribute : attributes)
            to = putAttribute(to, attribute);
        return to;
    });
}

template<typename Output>
void BasicXmlTextWriter<Output>::writeTextElement(const QString &name, const QString &text,
                                                  const PreparedAttributes &attributes)
{
    if constexpr (isUtf8<Char>) {
        const QByteArray &prepared = attributes.m_utf8;
        writeTextElementWith(name, text, prepared.size(), [&prepared](char *to) {
            std::memcpy(to, prepared.constData(), size_t(prepared.size()));
            return to + prepared.size();
        });
    } else {
        writeTextElementWith(name, text, attributes.m_text.size(),
                             [&attributes](QChar *to) { return putRaw(to, attributes.m_text); });
    }
}

template<typename Output>
void BasicXmlTextWriter<Output>::writeEmptyElement(const QString &name)
{
    writeStartElement(name);
    writeEndElement();
}

template<typename Output>
void BasicXmlTextWriter<Output>::writeEndElement()
{
    if (m_elements.isEmpty())
        return;
    if (m_startTagOpen) {
        Char *to = put(room(2), QLatin1String("/>"));
        m_elements.removeLast();
        m_startTagOpen = false;
        commit(to);
        return;
    }
    // Read in place: a copy of the element would count a reference on its name.
    const OpenElement &element = qAsConst(m_elements).last();
    Char *to = room(4 + m_indent + maxIndent + nameRoom<Char>(element.name.size()));
    if (element.hasChildElements)
        to = startLine(to, m_elements.size() - 1);
    to = put(to, QLatin1String("</"));
    to = putRaw(to, element.name);
    *to++ = asChar<Char>(QLatin1Char('>'));
    m_elements.removeLast();
    commit(to);
}

template class BasicXmlTextWriter<QString>;
template class BasicXmlTextWriter<QByteArray>;

} // namespace Telvix
