#pragma once

#include "customerdatabase.h"

#include <QDate>
#include <QFileInfo>
#include <QString>

#include <cstring>

namespace Telvix {

// Card text files beyond this size are treated as unreadable: no report, table or
// folder file written by an instrument comes near it.
constexpr qint64 maximumCardFileSize = 64 * 1024 * 1024;

// Reads a whole plain file decoded as ISO 8859-1; false when it does not exist,
// is not a plain file, is too large or cannot be read.
bool readLatin1File(const QString &fileName, QString &text);
// The same for a file whose kind a directory listing already told.
bool readLatin1File(const QFileInfo &file, QString &text);
// The same file's bytes undecoded, for the reports that are searched and kept as bytes.
bool readCardFile(const QFileInfo &file, QByteArray &bytes, qint64 maximumSize = maximumCardFileSize);
// The same for a plain file in an open folder, by default without following a link;
// for the many report files of a card, whose folder was listed just before.
enum class LinkHandling { NotFollowed, Followed };
bool readCardFileAt(int folder, const char *name, QByteArray &bytes, qint64 maximumSize = maximumCardFileSize,
                    LinkHandling links = LinkHandling::NotFollowed);
// Encodes as ISO 8859-1, writing "?" for every character outside it.
QByteArray toLatin1WithReplacement(const QString &text);
// Writes the text as ISO 8859-1, replacing the file; false on any write error.
bool writeLatin1File(const QString &fileName, const QString &text);
// A value that must stay on one line of a card text file: every line break becomes a blank.
QString singleLine(const QString &text);

// Where the bytes first occur in the text, -1 when nowhere.
int findBytes(const QByteArray &text, const char *needle, int needleSize);
// Where an item's value lies in a report's ISO 8859-1 bytes: after the first
// "<!--id;" of the report, up to the next ">" or the report's end. One at the very
// start of a report counts as none.
struct ReportItemValue
{
    const char *begin = nullptr; // null when the report has no such item
    int size = 0;

    bool isFound() const { return begin != nullptr; }
    // The same bytes; a missing item has none.
    bool operator==(const QByteArray &bytes) const
    {
        return size == bytes.size() && (size == 0 || std::memcmp(begin, bytes.constData(), size_t(size)) == 0);
    }
    // The value as text; null when missing, empty when the item has no value.
    QString text() const { return begin ? QString::fromLatin1(begin, size) : QString(); }
};
// An item id to look up in a report and, once looked up, its value.
struct ReportItem
{
    ReportItem(const char *itemId) : id(itemId), idSize(int(std::strlen(itemId))) {}

    const char *id;
    int idSize;
    ReportItemValue value;
};
// Looks up several items, whose ids hold no semicolon, in one pass from the report's
// start: a report's few items of interest stand near its start, and a search of its
// own for each went over the same bytes again and again.
void findItems(const QByteArray &report, ReportItem *items, int count);
// The report's DATA1 record as "id;value" lines joined by CR LF; false without block marker.
bool extractData1(const QByteArray &report, QByteArray &data1);
// "dd.MM.yyyy", else "dd.MM.yy" with years before 1950 counted in the 2000s.
QDate parseCardDate(const QString &text);

// Writes "DirInfo.XML" into rootPath/relativeFolder, creating the folder.
bool writeDirInfo(const QString &rootPath, const QString &relativeFolder, const Customer &customer,
                  const Fireplace &fireplace);
// Fills customer and fireplace from a DirInfo.XML; both stay untouched when the file
// is unreadable, not well-formed or not a DirInfoFromPC document. Measurements are kept.
bool readDirInfo(const QString &fileName, Customer &customer, Fireplace &fireplace);
// The same for a file whose kind was already looked up.
bool readDirInfo(const QFileInfo &file, Customer &customer, Fireplace &fireplace);
bool readDirInfo(const QByteArray &document, Customer &customer, Fireplace &fireplace);

} // namespace Telvix
