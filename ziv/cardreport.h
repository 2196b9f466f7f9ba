#pragma once

#include <QByteArray>
#include <QList>

namespace Telvix {

// The measurement report an instrument stores on its card: an HTML page that
// embeds the measurement's DATA1 record as one comment per "id;value" line,
// between two block markers:
//
//   <!--\x04>
//   <!--240;Orvand GmbH>
//   <!--1;13.12.17>
//   <!--\x04>
//
// The card reader, the card generator and the tests all take the form from here.
namespace CardReport {

// The block marker and the place of its control character, which a report
// hardly holds anywhere else.
constexpr char blockMarkerText[] = "<!--\x04>";
constexpr int blockMarkerSize = int(sizeof(blockMarkerText)) - 1;
inline const QByteArray blockMarker = QByteArray::fromRawData(blockMarkerText, blockMarkerSize);
constexpr int blockMarkerControlOffset = 4;

// How each embedded line begins and ends.
constexpr char itemOpening[] = "<!--";
constexpr int itemOpeningSize = int(sizeof(itemOpening)) - 1;
constexpr char itemClosing = '>';

// A report of the maker's instruments holds this item: its manufacturer line.
inline const QByteArray makerItem = QByteArrayLiteral("240;Orvand");

// The record as an instrument embeds it: marker, one comment per line, marker,
// each on a line of its own with CR LF.
QByteArray embeddedRecord(const QList<QByteArray> &record);

// The "id;value" lines of a DATA1 answer's text, trimmed, without anything else
// (blank lines, a request echo, a closing prompt).
QList<QByteArray> data1Lines(const QByteArray &answer);

} // namespace CardReport

} // namespace Telvix
