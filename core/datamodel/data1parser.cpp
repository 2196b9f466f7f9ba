#include "data1parser.h"

#include "datetimetext.h"
#include "threadobject.h"

#include <QDate>
#include <QVarLengthArray>
#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string_view>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace Telvix {

namespace {

// The newest item of id, or a default item when the set has none.
DataItem newest(const DataMultiHash &set, int id)
{
    return set.value(id);
}

void rewriteDate(QString &value, const QDate &date)
{
    if (date.isValid())
        value = DateTimeText::shortYearText(date);
}

QString legacyLfApplication(const QString &value)
{
    if (value == QLatin1String("25")) return QStringLiteral("14");
    if (value == QLatin1String("26")) return QStringLiteral("16");
    if (value == QLatin1String("29")) return QStringLiteral("23");
    if (value == QLatin1String("30")) return QStringLiteral("6");
    if (value == QLatin1String("31") || value == QLatin1String("32")) return QStringLiteral("10");
    return QStringLiteral("43");
}

QString legacyCrLfApplication(const QString &value)
{
    if (value == QLatin1String("1")) return QStringLiteral("10");
    if (value == QLatin1String("2")) return QStringLiteral("16");
    if (value == QLatin1String("3")) return QStringLiteral("14");
    if (value == QLatin1String("4")) return QStringLiteral("19");
    if (value == QLatin1String("5")) return QStringLiteral("23");
    return QStringLiteral("43");
}

bool isSingleDigit(const QString &value)
{
    return value.size() == 1 && value.at(0) >= QLatin1Char('0') && value.at(0) <= QLatin1Char('9');
}

// A run of bytes inside the received answer.
struct ByteRange
{
    const char *begin = nullptr;
    const char *end = nullptr;

    int size() const { return int(end - begin); }
    bool isEmpty() const { return begin == end; }
};

// QString::trimmed's notion of a blank for every ISO 8859-1 character, so that the
// bytes can be trimmed before they are decoded.
bool isLatin1Space(char byte)
{
    const auto c = static_cast<unsigned char>(byte);
    // Printable ASCII, nearly every byte, is decided by the first comparison.
    if (c <= ' ')
        return c == ' ' || (c >= '\t' && c <= '\r');
    return c == 0x85 || c == 0xa0;
}

// Inline: called twice for every line, and a call cost about as much as the trimming.
Q_ALWAYS_INLINE ByteRange trimmed(ByteRange range)
{
    while (!range.isEmpty() && isLatin1Space(*range.begin))
        ++range.begin;
    while (!range.isEmpty() && isLatin1Space(*(range.end - 1)))
        --range.end;
    return range;
}

const char *find(ByteRange range, char c)
{
    const void *found = range.isEmpty() ? nullptr : std::memchr(range.begin, c, size_t(range.size()));
    return found ? static_cast<const char *>(found) : range.end;
}

// Signs, blanks inside and overlong numbers: the rare texts that need QString's rules.
int generalId(const ByteRange &text)
{
    bool ok = false;
    const int id = QString::fromLatin1(text.begin, text.size()).toInt(&ok);
    return ok ? id : 0;
}

int parseId(ByteRange field)
{
    // Ids are short runs of digits; only other texts need the general conversion.
    const ByteRange text = trimmed(field);
    if (!text.isEmpty() && text.size() <= 9) {
        int id = 0;
        for (const char *c = text.begin; c != text.end; ++c) {
            if (*c < '0' || *c > '9')
                return generalId(text);
            id = id * 10 + (*c - '0');
        }
        return id;
    }
    return generalId(text);
}

// One line of an answer with its first two semicolons (or the line's end where it
// has fewer), found in one pass: lines are short, and a library search per field cost
// more in setting up than in searching.
struct Line
{
    ByteRange text;
    const char *idEnd = nullptr;
    const char *valueEnd = nullptr;
};

// Takes a semicolon of the line: the first two end the id and the value.
inline void takeSemicolon(Line &line, const char *at)
{
    if (!line.idEnd)
        line.idEnd = at;
    else if (!line.valueEnd)
        line.valueEnd = at;
}

// Whether the LF at c ends the line: in the CR LF generations only after a CR.
inline bool endsLine(ByteRange rest, const char *c, bool crLf)
{
    return !crLf || (c != rest.begin && *(c - 1) == '\r');
}

// The line starting at rest's start; it ends at the next LF, or at the next CR LF.
Line nextLine(ByteRange rest, bool crLf)
{
    Line line;
    line.text = rest;
    const char *c = rest.begin;
    const char *lineEnd = rest.end; // the LF that ends the line, or the end
#ifdef __SSE2__
    // Sixteen bytes at a time, most lines in one go: every answer has dozens of lines.
    const __m128i semicolon = _mm_set1_epi8(';');
    const __m128i lineFeed = _mm_set1_epi8('\n');
    for (; lineEnd == rest.end && rest.end - c >= 16; c += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(c));
        unsigned semicolons = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, semicolon)));
        for (unsigned feeds = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, lineFeed))); feeds;
             feeds &= feeds - 1) {
            const int at = __builtin_ctz(feeds);
            if (endsLine(rest, c + at, crLf)) {
                lineEnd = c + at;
                semicolons &= (1u << at) - 1;
                break;
            }
        }
        for (; semicolons && !line.valueEnd; semicolons &= semicolons - 1)
            takeSemicolon(line, c + __builtin_ctz(semicolons));
    }
#endif
    for (; lineEnd == rest.end && c != rest.end; ++c) {
        if (*c == ';')
            takeSemicolon(line, c);
        else if (*c == '\n' && endsLine(rest, c, crLf))
            lineEnd = c;
    }
    line.text.end = (lineEnd != rest.end && crLf) ? lineEnd - 1 : lineEnd;
    // A semicolon found before the CR of the line end would be part of the line: only
    // the CR itself lies outside, and it is no semicolon.
    if (!line.idEnd)
        line.idEnd = line.text.end;
    if (!line.valueEnd)
        line.valueEnd = line.text.end;
    return line;
}

bool equals(ByteRange bytes, std::string_view text)
{
    return size_t(bytes.size()) == text.size() && std::memcmp(bytes.begin, text.data(), text.size()) == 0;
}

// The values instruments send most often, as literals: they are shared without
// allocating or counting references.
QString commonValue(ByteRange bytes)
{
    if (equals(bytes, "0"))
        return QStringLiteral("0");
    if (equals(bytes, "0.0"))
        return QStringLiteral("0.0");
    if (equals(bytes, "----"))
        return QStringLiteral("----");
    return QString();
}

// Values are a few bytes long: widened here, where the library's conversion set up
// more than it converted.
QString widenedText(ByteRange bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *to = text.data();
    for (const char *c = bytes.begin; c != bytes.end; ++c)
        *to++ = QLatin1Char(*c);
    return text;
}

// The value texts a thread made lately, by their bytes. An instrument sends the same
// few texts again and again (its name, versions, zeros, units of a program, values
// that did not change), and a card's answers are parsed by the thousand: a text made
// once and shared costs a lookup where a new one cost taking and giving back memory.
// One place per hash of the bytes; a text that meets another there takes its place.
class RecentValueTexts
{
public:
    static constexpr int longestKept = 22;

    QString text(ByteRange bytes)
    {
        Place &place = m_places[hashOf(bytes) & (placeCount - 1)];
        const auto size = uchar(bytes.size());
        if (place.size != size || std::memcmp(place.bytes, bytes.begin, size_t(size)) != 0 || place.text.isNull()) {
            place.text = widenedText(bytes);
            place.size = size;
            std::memcpy(place.bytes, bytes.begin, size_t(size));
        }
        return place.text;
    }

private:
    static constexpr int placeCount = 512;
    struct Place
    {
        QString text;
        char bytes[longestKept];
        uchar size = 0;
    };

    static quint32 hashOf(ByteRange bytes)
    {
        quint32 hash = 2166136261u;
        for (const char *c = bytes.begin; c != bytes.end; ++c)
            hash = (hash ^ uchar(*c)) * 16777619u;
        return hash ^ (hash >> 15);
    }

    Place m_places[placeCount];
};

QString latin1Text(ByteRange bytes)
{
    if (bytes.isEmpty())
        return QString::fromLatin1(bytes.begin, 0);
    if (bytes.size() <= 4) {
        QString common = commonValue(bytes);
        if (!common.isNull())
            return common;
    }
    if (bytes.size() <= RecentValueTexts::longestKept) {
        if (RecentValueTexts *recent = threadObject<RecentValueTexts>())
            return recent->text(bytes);
    }
    return widenedText(bytes);
}

// Set member by member: GCC clears a braced item as a whole before filling it in.
// The texts are copied through temporaries, whose copy counts the reference inline,
// where assigning them directly calls into the library for every item.
DataItem makeItem(int id, QString &&value, int index, R8800MeasurementApplication application,
                  const DataDescription &description, QObject *connection, const QString &address)
{
    DataItem item;
    item.id = id;
    item.dataType = description.dataType;
    item.measurementApplication = application;
    item.index = index;
    item.value = std::move(value);
    item.name = QString(description.name);
    item.unit = description.unitCode;
    item.scaleMin = description.scaleMin;
    item.scaleMax = description.scaleMax;
    item.valueMin = description.valueMin;
    item.valueMax = description.valueMax;
    item.connection = connection;
    item.address = QString(address);
    return item;
}

// One line as read, before it becomes an item.
struct ParsedLine
{
    int id;
    int index;
    R8800MeasurementApplication application;
    QString value;
};

// Where each line goes in the set: by id, each id's newest line first.
template<typename Lines>
void orderByIdNewestFirst(const Lines &lines, int *order)
{
    const int count = lines.size();
    // Ids of the table's size, nearly all an instrument sends, are put in order by
    // their number: each line goes first in its id's chain, and the chains are read
    // by ascending id.
    constexpr int directIds = 256;
    const bool allDirect = std::all_of(lines.begin(), lines.end(),
                                       [](const ParsedLine &line) { return uint(line.id) < uint(directIds); });
    if (allDirect && count < 0x8000) {
        quint64 used[directIds / 64] = {};
        qint16 chainStart[directIds];
        QVarLengthArray<qint16, 64> chainNext(count);
        for (int i = 0; i < count; ++i) {
            const int id = lines[i].id;
            quint64 &word = used[id / 64];
            const quint64 bit = quint64(1) << (id % 64);
            chainNext[i] = (word & bit) ? chainStart[id] : qint16(-1);
            chainStart[id] = qint16(i);
            word |= bit;
        }
        int placed = 0;
        for (int w = 0; w < directIds / 64; ++w) {
            for (quint64 word = used[w]; word; word &= word - 1) {
                const int id = w * 64 + __builtin_ctzll(word);
                for (int i = chainStart[id]; i >= 0; i = chainNext[i])
                    order[placed++] = i;
            }
        }
        return;
    }
    // Otherwise one number per line: the id's order in the high half, the reverse of
    // the arrival in the low half.
    QVarLengthArray<quint64, 64> keys(count);
    for (int i = 0; i < count; ++i) {
        const quint32 keyOrder = quint32(lines[i].id) ^ 0x80000000u;
        keys[i] = (quint64(keyOrder) << 32) | quint32(~quint32(i));
    }
    std::sort(keys.begin(), keys.end());
    for (int i = 0; i < count; ++i)
        order[i] = int(~quint32(keys[i]));
}

} // namespace

QByteArray data1Request()
{
    return QByteArrayLiteral("DATA1");
}

QByteArray remoteDisplayRequest(int key)
{
    static const char *const codes[] = {"000", "001", "002", "008", "016", "128"};
    const char *code = (key >= 0 && key <= RemoteDisplayKey128) ? codes[key] : codes[0];
    return QByteArrayLiteral("DISP_") + code;
}

Data1Dialect detectDialect(const QByteArray &received, const QByteArray &written)
{
    if (written != data1Request())
        return Data1Dialect::None;
    // Searched as plain bytes, for the model line's id once: a general substring search
    // per model name set up more than it saved on a few kilobytes.
    const std::string_view answer(received.constData(), size_t(received.size()));
    const std::string_view modelLine("80;");
    bool legacyCrLf = false;
    for (size_t at = answer.find(modelLine); at != answer.npos; at = answer.find(modelLine, at + 1)) {
        const std::string_view model = answer.substr(at + modelLine.size());
        const auto startsWith = [&model](std::string_view name) { return model.substr(0, name.size()) == name; };
        if (startsWith("VIRESCO NG") || startsWith("TORVANE NG"))
            return Data1Dialect::LegacyLf;
        legacyCrLf = legacyCrLf || startsWith("KORONTA ST");
    }
    return legacyCrLf ? Data1Dialect::LegacyCrLf : Data1Dialect::Current;
}

DataMultiHash Data1Parser::parse(const QByteArray &received, const QByteArray &written,
                                 const DataDescriptionTable &table, QObject *connection,
                                 const QString &address) const
{
    const Data1Dialect dialect = detectDialect(received, written);
    // The answer is split and trimmed as bytes; only ids and values become text.
    const ByteRange whole{received.constData(), received.constData() + received.size()};
    const ByteRange text{whole.begin, find(whole, '\0')};
    const bool crLf = dialect != Data1Dialect::LegacyLf;
    const int separatorSize = crLf ? 2 : 1;

    // Lines are read into small records first and the items built once, in the set's
    // order: sorting whole items moved every item's many members around.
    QVarLengthArray<ParsedLine, 64> lines;
    R8800MeasurementApplication application = ApplicationUnknown;
    int index = 0;
    const char *lineStart = text.begin;
    for (bool more = true; more;) {
        const Line line = nextLine({lineStart, text.end}, crLf);
        ++index;
        more = line.text.end != text.end;
        if (more)
            lineStart = line.text.end + separatorSize;

        if (line.idEnd == line.text.end)
            continue;
        const ByteRange valueField = trimmed({line.idEnd + 1, line.valueEnd});
        int id = parseId({line.text.begin, line.idEnd});
        QString value = latin1Text(valueField);
        normalizeItem(id, value, dialect);
        if (id == 115)
            application = applicationFromText(value);
        lines.append(ParsedLine{id, index, application, std::move(value)});
    }

    const int count = lines.size();
    QVarLengthArray<int, 64> order(count);
    orderByIdNewestFirst(lines, order.data());

    // Made after the values, exactly as large as needed, each item built in its place.
    DataMultiHash result;
    result.reserve(count);
    for (int i = 0; i < count; ++i) {
        ParsedLine &line = lines[order[i]];
        result.appendInOrder(line.id, [&]() {
            return makeItem(line.id, std::move(line.value), line.index, line.application,
                            table.description(line.id), connection, address);
        });
    }
    completeDataSet(result, dialect);
    assignAverageSeconds(result);
    return result;
}

void Data1Parser::normalizeItem(int &id, QString &value, Data1Dialect dialect) const
{
    const bool legacy = dialect == Data1Dialect::LegacyLf || dialect == Data1Dialect::LegacyCrLf;
    if (legacy) {
        if (id == 80)
            id = 241;
        else if ((id == 81 || id == 82) && value == QLatin1String("0"))
            value = QStringLiteral("----");
    }
    if (dialect == Data1Dialect::LegacyLf) {
        if (value == QLatin1String("-----"))
            value = QStringLiteral("----");
        if (id == 1)
            rewriteDate(value, DateTimeText::dateFromShortYear(value, 1));
        if (id == 3)
            id = 248;
        if (id == 115)
            value = legacyLfApplication(value);
    }
    if (dialect == Data1Dialect::LegacyCrLf) {
        if (id == 1)
            rewriteDate(value, DateTimeText::dateFromLongYear(value));
        if (id == 115)
            value = legacyCrLfApplication(value);
        if (id == 244)
            id = 248;
    }
    if (id == 241)
        value = normalizeModelName(value);
    // The length first: every value passes here, and few have this one's.
    if (value.size() == int(sizeof(invalidNumberText)) - 1 && value == QLatin1String(invalidNumberText))
        value = QStringLiteral("----");
    if (id == 78) {
        if (value == QLatin1String("Ja") || value == QLatin1String("Yes"))
            value = QStringLiteral("true");
        else if (value == QLatin1String("Nein") || value == QLatin1String("No"))
            value = QStringLiteral("false");
    }
    if ((id == 75 || id == 76 || id == 77) && !isSingleDigit(value))
        value = QStringLiteral("----");
}

void Data1Parser::completeDataSet(DataMultiHash &set, Data1Dialect dialect) const
{
    if (dialect != Data1Dialect::LegacyLf && dialect != Data1Dialect::LegacyCrLf)
        return;

    DataItem manufacturer = newest(set, 241);
    manufacturer.id = 240;
    manufacturer.index = 3;
    manufacturer.value = QStringLiteral("Orvand GmbH");
    manufacturer.name = QStringLiteral("Device producer");
    set.insert(240, manufacturer);

    if (dialect != Data1Dialect::LegacyCrLf)
        return;

    if (set.count(115) == 1) {
        auto application = set.find(115);
        if (application->value == QLatin1String("10") && set.contains(29))
            application->value = QStringLiteral("20");
        application->index = set.contains(4) ? newest(set, 4).index : -1;
        const R8800MeasurementApplication code = applicationFromText(application->value);
        for (auto it = set.begin(); it != set.end(); ++it)
            it->measurementApplication = code;
    }

    const QString serial = newest(set, 248).value;
    if ((serial.startsWith(QLatin1String("01")) || serial.startsWith(QLatin1String("02")))
        && set.contains(29)) {
        DataItem referenced = newest(set, 29);
        referenced.id = 132;
        referenced.name = QStringLiteral("CO referenced");
        set.insert(132, referenced);
    }
}

void Data1Parser::assignAverageSeconds(DataMultiHash &set) const
{
    const auto measurementTime = set.constFind(210);
    const bool dustOverQuarterHour =
        measurementTime != set.constEnd() && measurementTime->value == QLatin1String("15:00");
    // Only a few ids are averaged: looking them up beats visiting every item.
    const auto forEachItem = [&set](std::initializer_list<int> ids, auto assign) {
        for (const int id : ids) {
            for (auto it = set.find(id); it != set.end() && it.key() == id; ++it)
                assign(*it);
        }
    };
    forEachItem({5, 6, 26, 32, 33, 34, 35, 36, 64}, [](DataItem &item) {
        if (item.measurementApplication == ApplicationBImSchV)
            item.averageSeconds = 30;
    });
    forEachItem({61, 112, 134, 150, 151}, [](DataItem &item) { item.averageSeconds = 900; });
    if (dustOverQuarterHour)
        forEachItem({152, 153}, [](DataItem &item) { item.averageSeconds = 900; });
}

} // namespace Telvix
