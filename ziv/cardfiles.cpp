#include "cardfiles.h"

#include "zivxmlforms.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QVarLengthArray>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "cardreport.h"
#include "datetimetext.h"

namespace Telvix {

namespace {

using CardReport::blockMarker;
using CardReport::blockMarkerControlOffset;
constexpr char blockMarkerControl = CardReport::blockMarkerText[blockMarkerControlOffset];
// Where one embedded line ends and the next begins.
constexpr char itemBoundaryText[] = {CardReport::itemClosing, '<', '!', '-', '-'};
constexpr int itemBoundarySize = int(sizeof(itemBoundaryText));
static_assert(CardReport::itemOpening[0] == '<' && CardReport::itemOpening[1] == '!'
                  && CardReport::itemOpening[2] == '-' && CardReport::itemOpening[3] == '-'
                  && CardReport::itemOpeningSize == 4,
              "the boundary is a closing followed by an opening");

bool isBlockMarkerAt(const QByteArray &report, int start)
{
    return start >= 0 && start + blockMarker.size() <= report.size()
        && std::memcmp(report.constData() + start, blockMarker.constData(), size_t(blockMarker.size())) == 0;
}

// Markers are found through their control character, which a report hardly holds
// anywhere else: a search for the rare byte beats a general search for the marker.
int firstBlockMarker(const QByteArray &report)
{
    const char *const begin = report.constData();
    const char *const end = begin + report.size();
    for (const char *at = begin; at < end; ++at) {
        at = static_cast<const char *>(std::memchr(at, blockMarkerControl, size_t(end - at)));
        if (!at)
            break;
        if (isBlockMarkerAt(report, int(at - begin) - blockMarkerControlOffset))
            return int(at - begin) - blockMarkerControlOffset;
    }
    return -1;
}

int lastBlockMarker(const QByteArray &report)
{
    const char *const begin = report.constData();
    for (const char *end = begin + report.size(); end > begin;) {
        const char *at = static_cast<const char *>(::memrchr(begin, blockMarkerControl, size_t(end - begin)));
        if (!at)
            break;
        if (isBlockMarkerAt(report, int(at - begin) - blockMarkerControlOffset))
            return int(at - begin) - blockMarkerControlOffset;
        end = at;
    }
    return -1;
}

int pageSize()
{
    static const int size = int(::sysconf(_SC_PAGESIZE));
    return size;
}

// Reads to the end into the buffer's existing room, growing it when it fills up.
bool readAll(int fd, QByteArray &bytes, qint64 maximumSize)
{
    // Room for one byte more than allowed tells a file that is too large.
    const int limit = int(std::min<qint64>(maximumSize, maximumCardFileSize)) + 1;
    bytes.resize(std::min(std::max(bytes.capacity(), 16 * 1024), limit));
    int size = 0;
    for (;;) {
        if (size == bytes.size()) {
            if (size == limit)
                return false;
            bytes.resize(int(std::min<qint64>(qint64(size) * 2, limit)));
        }
        const ssize_t got = ::read(fd, bytes.data() + size, size_t(bytes.size() - size));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            break;
        size += int(got);
        // A plain file's read stops short of the room given at the file's end, or where
        // an error cut it off; the system hands out whole pages before it tells an
        // error, so one that stops inside a page has met the end. Spares a card's tens
        // of thousands of small reports the read that finds nothing more.
        if (size < bytes.size() && size % pageSize() != 0)
            break;
    }
    bytes.resize(size);
    return true;
}

// The bytes of a record's text that need a second look: a marker begins with "<",
// line breaks are left out, and a boundary between lines ends with "-". All others
// are copied as they are.
struct RecordSpecials
{
    bool at[256] = {};
    constexpr RecordSpecials()
    {
        at[uchar(CardReport::blockMarkerText[0])] = true;
        at[uchar('\r')] = true;
        at[uchar('\n')] = true;
        at[uchar(itemBoundaryText[itemBoundarySize - 1])] = true;
    }
};
constexpr RecordSpecials recordSpecials;

// Moves at past a block marker or the line breaks there; false when there is none.
// Compared with sizes known here, which the compiler turns into a few loads instead
// of a call for every line.
bool skipLeftOut(const char *&at, const char *end)
{
    using CardReport::blockMarkerSize;
    using CardReport::blockMarkerText;
    if (*at == blockMarkerText[0] && end - at >= blockMarkerSize
        && std::memcmp(at, blockMarkerText, size_t(blockMarkerSize)) == 0) {
        at += blockMarkerSize;
        return true;
    }
    if (*at != '\r' && *at != '\n')
        return false;
    // Lines end with CR LF: both go at once.
    do
        ++at;
    while (at < end && (*at == '\r' || *at == '\n'));
    return true;
}

// Copies the bytes from in on up to the next one that needs a second look, and
// moves both past them. None of them can be part of a marker, a line break or a
// boundary, so they are copied as they are; out has room for as many bytes as are
// left in the text.
inline void copyPlainRun(const char *&in, const char *end, char *&out)
{
#ifdef __SSE2__
    // Sixteen at a time: most of a record's text is ids and values between specials.
    const __m128i markerStart = _mm_set1_epi8(CardReport::blockMarkerText[0]);
    const __m128i carriageReturn = _mm_set1_epi8('\r');
    const __m128i lineFeed = _mm_set1_epi8('\n');
    const __m128i boundaryEnd = _mm_set1_epi8(itemBoundaryText[itemBoundarySize - 1]);
    while (end - in >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in));
        const __m128i special = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi8(bytes, markerStart), _mm_cmpeq_epi8(bytes, carriageReturn)),
            _mm_or_si128(_mm_cmpeq_epi8(bytes, lineFeed), _mm_cmpeq_epi8(bytes, boundaryEnd)));
        // Stored whole even where a special follows: out has room for all sixteen.
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out), bytes);
        const unsigned specialMask = unsigned(_mm_movemask_epi8(special));
        if (specialMask != 0) {
            const int count = __builtin_ctz(specialMask);
            in += count;
            out += count;
            return;
        }
        in += 16;
        out += 16;
    }
#endif
    for (; in < end && !recordSpecials.at[uchar(*in)]; ++in)
        *out++ = *in;
}

// The usual step from one embedded line to the next, a closing just put out and then
// CR LF and the next line's opening, which is no marker: in one go what the steps
// one byte at a time make of it, the break left out and the boundary that leaves
// turned into CR LF.
inline bool joinNextLine(const char *&in, const char *end, char *&out, const char *start)
{
    constexpr int breakSize = 2;
    constexpr int lookahead = breakSize + CardReport::blockMarkerSize;
    if (out == start || out[-1] != CardReport::itemClosing || end - in < lookahead || in[0] != '\r'
        || in[1] != '\n'
        || std::memcmp(in + breakSize, CardReport::itemOpening, size_t(CardReport::itemOpeningSize)) != 0
        || std::memcmp(in + breakSize, CardReport::blockMarkerText, size_t(CardReport::blockMarkerSize)) == 0)
        return false;
    in += breakSize + CardReport::itemOpeningSize;
    out[-1] = '\r';
    *out++ = '\n';
    return true;
}

// Builds the record from the text that begins with the first block marker and ends
// before the last, in one pass: markers and line breaks inside are left out, the
// first line's opening and the last line's closing are dropped, and each boundary
// between two embedded lines becomes CR LF, as though these were done one after the
// other. out needs room for as many bytes as the text has; gives the bytes written.
int joinRecord(const char *in, const char *end, char *out)
{
    for (int dropped = 0; dropped < CardReport::itemOpeningSize; ++dropped) {
        while (in < end && skipLeftOut(in, end)) {
        }
        if (in == end)
            return 0;
        ++in;
    }
    const char *const start = out;
    const char *afterBreak = nullptr; // just past the CR LF put in last
    while (in < end) {
        const char c = *in;
        if (!recordSpecials.at[uchar(c)]) {
            copyPlainRun(in, end, out);
            continue;
        }
        if (joinNextLine(in, end, out, start)) {
            afterBreak = out;
            continue;
        }
        if (skipLeftOut(in, end))
            continue;
        *out++ = c;
        ++in;
        // A boundary holds no line break and cannot overlap itself, so one found as
        // soon as its last byte is written is the one a search from the start would find.
        if (c == itemBoundaryText[itemBoundarySize - 1] && out - start >= itemBoundarySize
            && std::memcmp(out - itemBoundarySize, itemBoundaryText, size_t(itemBoundarySize)) == 0) {
            out -= itemBoundarySize;
            *out++ = '\r';
            *out++ = '\n';
            afterBreak = out;
        }
    }
    if (out == start)
        return 0;
    // The last byte kept is the last line's closing and no part of the record; a
    // boundary that it completed is none.
    if (out == afterBreak) {
        out -= 2;
        std::memcpy(out, itemBoundaryText, size_t(itemBoundarySize - 1));
        out += itemBoundarySize - 1;
    } else {
        --out;
    }
    return int(out - start);
}

bool readDirInfoDocument(QXmlStreamReader &xml, Customer &customer, Fireplace &fireplace)
{
    if (!xml.readNextStartElement() || !isElement(xml, QLatin1String("DirInfoFromPC")))
        return false;
    while (xml.readNextStartElement()) {
        if (!isElement(xml, QLatin1String("Customer"))) {
            skipElement(xml);
            continue;
        }
        customer.customerId = trimmedAttribute(xml, QLatin1String("CustomerId"));
        while (xml.readNextStartElement()) {
            if (isElement(xml, QLatin1String("Address")))
                readAddress(xml, customer.address);
            else if (isElement(xml, QLatin1String("Fireplace")))
                readFireplace(xml, fireplace);
            else
                skipElement(xml);
        }
    }
    // Read to the end: a document that breaks later is rejected as a whole.
    while (!xml.atEnd())
        xml.readNext();
    return !xml.hasError();
}

} // namespace

bool readLatin1File(const QString &fileName, QString &text)
{
    return readLatin1File(QFileInfo(fileName), text);
}

bool readLatin1File(const QFileInfo &info, QString &text)
{
    QByteArray bytes;
    if (!readCardFile(info, bytes))
        return false;
    text = QString::fromLatin1(bytes);
    return true;
}

bool readCardFile(const QFileInfo &info, QByteArray &bytes, qint64 maximumSize)
{
    // Checked before opening: opening a pipe would block.
    if (!info.isFile())
        return false;
    // Read straight through the system: a card holds tens of thousands of small
    // files, and a file object with its size queries costs more than the read.
    const QByteArray path = QFile::encodeName(info.filePath());
    int fd;
    do {
        fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return false;
    const bool read = readAll(fd, bytes, maximumSize);
    ::close(fd);
    return read;
}

bool readCardFileAt(int folder, const char *name, QByteArray &bytes, qint64 maximumSize, LinkHandling links)
{
    const int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | (links == LinkHandling::NotFollowed ? O_NOFOLLOW : 0);
    int fd;
    do {
        fd = ::openat(folder, name, flags);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return false;
    const bool read = readAll(fd, bytes, maximumSize);
    ::close(fd);
    return read;
}

QByteArray toLatin1WithReplacement(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.unicode() <= 0xff) {
            bytes.append(char(c.unicode()));
            continue;
        }
        bytes.append('?');
        // One replacement per character, also for those outside the basic plane.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
    }
    return bytes;
}

bool writeLatin1File(const QString &fileName, const QString &text)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray bytes = toLatin1WithReplacement(text);
    const bool written = file.write(bytes) == bytes.size();
    file.close();
    return written && file.error() == QFileDevice::NoError;
}

QString singleLine(const QString &text)
{
    QString line = text;
    line.replace(QLatin1String("\r\n"), QLatin1String(" "));
    for (QChar &c : line) {
        const ushort u = c.unicode();
        if (u == '\n' || u == '\r' || u == '\v' || u == '\f' || u == 0x85 || u == 0x2028 || u == 0x2029)
            c = QLatin1Char(' ');
    }
    return line;
}

void findItems(const QByteArray &report, ReportItem *items, int count)
{
    const char *const begin = report.constData();
    const char *const end = begin + report.size();
    QVarLengthArray<bool, 8> settled(count);
    int longestId = 0;
    for (int i = 0; i < count; ++i) {
        items[i].value = ReportItemValue();
        settled[i] = false;
        longestId = std::max(longestId, items[i].idSize);
    }
    int left = count;
    // Every "<" is a place where an item's opening may start, in the order a search
    // of its own would try them; the id there is read once for all items.
    for (const char *at = begin; left > 0 && at < end; ++at) {
        at = static_cast<const char *>(std::memchr(at, CardReport::itemOpening[0], size_t(end - at)));
        if (!at)
            break;
        if (end - at <= CardReport::itemOpeningSize
            || std::memcmp(at, CardReport::itemOpening, size_t(CardReport::itemOpeningSize)) != 0)
            continue;
        const char *const id = at + CardReport::itemOpeningSize;
        const void *const separator = std::memchr(id, ';', size_t(std::min<qptrdiff>(end - id, longestId + 1)));
        if (!separator)
            continue;
        const int idSize = int(static_cast<const char *>(separator) - id);
        for (int i = 0; i < count; ++i) {
            if (settled[i] || items[i].idSize != idSize || std::memcmp(id, items[i].id, size_t(idSize)) != 0)
                continue;
            settled[i] = true;
            --left;
            // One at the very start is taken for none.
            if (at == begin)
                continue;
            const char *const valueStart = id + idSize + 1;
            const void *closing = std::memchr(valueStart, CardReport::itemClosing, size_t(end - valueStart));
            const char *const valueEnd = closing ? static_cast<const char *>(closing) : end;
            items[i].value = ReportItemValue{valueStart, int(valueEnd - valueStart)};
        }
    }
}

int findBytes(const QByteArray &text, const char *needle, int needleSize)
{
    const void *hit = ::memmem(text.constData(), size_t(text.size()), needle, size_t(needleSize));
    return hit ? int(static_cast<const char *>(hit) - text.constData()) : -1;
}

bool extractData1(const QByteArray &report, QByteArray &data1)
{
    const int first = firstBlockMarker(report);
    if (first <= 0) {
        data1.clear();
        return false;
    }
    const int last = lastBlockMarker(report);
    // Written straight into the caller's buffer, which keeps its room: reading a card,
    // one buffer serves all of a folder's reports.
    data1.resize(last - first);
    data1.resize(joinRecord(report.constData() + first, report.constData() + last, data1.data()));
    return true;
}

QDate parseCardDate(const QString &text)
{
    const QDate longYear = DateTimeText::dateFromLongYear(text);
    if (longYear.isValid())
        return longYear;
    const QDate shortYear = DateTimeText::dateFromShortYear(text);
    if (shortYear.isValid() && shortYear.year() < 1950)
        return shortYear.addYears(100);
    return shortYear;
}

bool writeDirInfo(const QString &rootPath, const QString &relativeFolder, const Customer &customer,
                  const Fireplace &fireplace)
{
    const QDir root(rootPath);
    if (!root.mkpath(relativeFolder))
        return false;
    QFile file(root.filePath(relativeFolder + QLatin1String("/DirInfo.XML")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QXmlStreamWriter xml(&file);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("DirInfoFromPC"));
    xml.writeTextElement(QStringLiteral("Version"), QStringLiteral("1.00"));
    xml.writeStartElement(QStringLiteral("Customer"));
    xml.writeAttribute(QStringLiteral("CustomerId"), xmlSafe(customer.customerId));
    writeAddress(xml, customer.address);
    writeFireplace(xml, fireplace);
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    file.close();
    return !xml.hasError() && file.error() == QFileDevice::NoError;
}

bool readDirInfo(const QString &fileName, Customer &customer, Fireplace &fireplace)
{
    return readDirInfo(QFileInfo(fileName), customer, fireplace);
}

bool readDirInfo(const QFileInfo &file, Customer &customer, Fireplace &fireplace)
{
    // Parsed from memory: a stream reader on a file reads it through buffers several
    // times the size of such a small document.
    QByteArray document;
    return readCardFile(file, document, maximumXmlInputSize) && readDirInfo(document, customer, fireplace);
}

bool readDirInfo(const QByteArray &document, Customer &customer, Fireplace &fireplace)
{
    QXmlStreamReader xml(document);
    prepareXmlReader(xml);
    Customer readCustomer;
    Fireplace readFireplace;
    if (!readDirInfoDocument(xml, readCustomer, readFireplace))
        return false;
    readCustomer.fireplaces = customer.fireplaces;
    readFireplace.measurements = fireplace.measurements;
    customer = readCustomer;
    fireplace = readFireplace;
    return true;
}

} // namespace Telvix
