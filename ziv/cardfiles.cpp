#include "cardfiles.h"

#include "zivxmlforms.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include "cardreport.h"
#include "datetimetext.h"

namespace Telvix {

namespace {

using CardReport::blockMarker;
using CardReport::blockMarkerControlOffset;
const char blockMarkerControl = blockMarker.at(blockMarkerControlOffset);
// Where one embedded line ends and the next begins.
const QByteArray itemBoundary = CardReport::itemClosing + QByteArray(CardReport::itemOpening);

bool isBlockMarkerAt(const QByteArray &report, int start)
{
    return start >= 0 && start + blockMarker.size() <= report.size()
        && std::memcmp(report.constData() + start, blockMarker.constData(), size_t(blockMarker.size())) == 0;
}

// Markers are found through their control character, which a report hardly holds
// anywhere else: a search for the rare byte beats a general search for the marker.
int firstBlockMarker(const QByteArray &report)
{
    for (int at = report.indexOf(blockMarkerControl); at >= 0; at = report.indexOf(blockMarkerControl, at + 1)) {
        if (isBlockMarkerAt(report, at - blockMarkerControlOffset))
            return at - blockMarkerControlOffset;
    }
    return -1;
}

int lastBlockMarker(const QByteArray &report)
{
    for (int at = report.lastIndexOf(blockMarkerControl); at >= 0;
         at = at > 0 ? report.lastIndexOf(blockMarkerControl, at - 1) : -1) {
        if (isBlockMarkerAt(report, at - blockMarkerControlOffset))
            return at - blockMarkerControlOffset;
    }
    return -1;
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
    }
    bytes.resize(size);
    return true;
}

// The value that starts at valueStart, up to the item's closing; a record cut off
// before its ">" gives the rest of the text.
QString valueFrom(const QByteArray &report, int valueStart)
{
    const void *closing = std::memchr(report.constData() + valueStart, CardReport::itemClosing,
                                      size_t(report.size() - valueStart));
    const int valueEnd = closing ? int(static_cast<const char *>(closing) - report.constData()) : report.size();
    return QString::fromLatin1(report.constData() + valueStart, valueEnd - valueStart);
}

QString extractItemWithLongId(const QByteArray &report, const QByteArray &id)
{
    const QByteArray start = CardReport::itemStart(id);
    const int found = report.indexOf(start);
    return found <= 0 ? QString() : valueFrom(report, found + start.size());
}

// Copies what lies between two block markers without the markers inside and without
// line breaks; gives the bytes written.
int keepRecordText(const char *in, const char *end, char *out)
{
    const char *const start = out;
    const int markerSize = blockMarker.size();
    while (in < end) {
        if (*in == blockMarker.at(0) && end - in >= markerSize
            && std::memcmp(in, blockMarker.constData(), size_t(markerSize)) == 0) {
            in += markerSize;
            continue;
        }
        if (*in != '\r' && *in != '\n')
            *out++ = *in;
        ++in;
    }
    return int(out - start);
}

// Turns each boundary between two embedded lines into CR LF; out may point into the
// input as long as it does not run ahead of it. Gives the bytes written.
int joinRecordLines(const char *in, int size, char *out)
{
    const char *const start = out;
    const char *const end = in + size;
    const int boundarySize = itemBoundary.size();
    while (in < end) {
        if (*in == itemBoundary.at(0) && end - in >= boundarySize
            && std::memcmp(in, itemBoundary.constData(), size_t(boundarySize)) == 0) {
            *out++ = '\r';
            *out++ = '\n';
            in += boundarySize;
        } else {
            *out++ = *in++;
        }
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

bool readCardFileAt(int folder, const char *name, QByteArray &bytes)
{
    int fd;
    do {
        fd = ::openat(folder, name, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return false;
    const bool read = readAll(fd, bytes, maximumCardFileSize);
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

QString extractItem(const QByteArray &report, const QByteArray &id)
{
    // Searched in place: a card holds tens of thousands of reports with several
    // items each, and a needle of its own for every search costs more than the search.
    char start[32];
    const int startSize = CardReport::itemOpeningSize + id.size() + 1;
    if (startSize > int(sizeof(start)))
        return extractItemWithLongId(report, id);
    std::memcpy(start, CardReport::itemOpening, size_t(CardReport::itemOpeningSize));
    std::memcpy(start + CardReport::itemOpeningSize, id.constData(), size_t(id.size()));
    start[startSize - 1] = ';';
    const int found = findBytes(report, start, startSize);
    if (found <= 0)
        return QString();
    return valueFrom(report, found + startSize);
}

int findBytes(const QByteArray &text, const char *needle, int needleSize)
{
    const void *hit = ::memmem(text.constData(), size_t(text.size()), needle, size_t(needleSize));
    return hit ? int(static_cast<const char *>(hit) - text.constData()) : -1;
}

bool extractData1(const QByteArray &report, QByteArray &data1)
{
    data1.clear();
    const int first = firstBlockMarker(report);
    if (first <= 0)
        return false;
    const int last = lastBlockMarker(report);
    // Both steps write into one buffer, which only shrinks.
    QByteArray block(std::max(last - first, 0), Qt::Uninitialized);
    const int kept = keepRecordText(report.constData() + first, report.constData() + last, block.data());
    // Without the last line's closing and the first line's opening.
    const int lines = kept - 1 - CardReport::itemOpeningSize;
    if (lines <= 0)
        return true;
    const int size = joinRecordLines(block.constData() + CardReport::itemOpeningSize, lines, block.data());
    // A copy of its own size: a full card keeps tens of thousands of these.
    data1 = QByteArray(block.constData(), size);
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
    writeFireplace(xml, fireplace, nullptr);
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
