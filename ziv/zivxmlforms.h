#pragma once

#include "customerdatabase.h"

#include <functional>

class QFile;
class QXmlStreamReader;
class QXmlStreamWriter;

namespace Telvix {

// Element forms shared by the ZIV transmission files and the card's DirInfo.XML.

// The result files are written by QXmlStreamWriter, except for the measurements,
// which worker threads convert, indent and encode ahead of it and which are then
// written raw into each Fireplace. Both sides take the layout from here.
//   Encoding of the result files and of the measurements spliced into them.
constexpr const char zivFileEncoding[] = "UTF-8";
//   Blanks per nesting level of a result file.
constexpr int zivIndentWidth = 4;
//   The measurements' level: root, Customer, Fireplace, measurement.
constexpr int zivMeasurementLevel = 3;
constexpr int zivMeasurementIndent = zivIndentWidth * zivMeasurementLevel;

void writeAddress(QXmlStreamWriter &xml, const Address &address);
void writeFuel(QXmlStreamWriter &xml, const QString &fuelId);
void writeBoiler(QXmlStreamWriter &xml, const Fireplace &fireplace);
// The stored FuelId is written and no measurements.
void writeFireplace(QXmlStreamWriter &xml, const Fireplace &fireplace);
// With measurements converted for a Fireplace at zivMeasurementLevel - 1: the fuel
// comes from them, and writeElements puts their text in place, past the writer,
// where the Fireplace's start tag is closed.
void writeFireplace(QXmlStreamWriter &xml, const Fireplace &fireplace, const QString &convertedFuelId,
                    const std::function<void()> &writeElements);

// The readers expect the reader on the element's start and leave it on its end.
void readAddress(QXmlStreamReader &xml, Address &address);
void readBoiler(QXmlStreamReader &xml, Fireplace &fireplace);
void readFireplace(QXmlStreamReader &xml, Fireplace &fireplace);

// Text that XML 1.0 can carry: control characters, unpaired surrogates and the two
// non-characters become "?". The card's text files and reports may hold any byte;
// left in, the writer would drop them and report the whole result as failed.
QString xmlSafe(const QString &text);

// Element names are compared as written, prefix included.
bool isElement(const QXmlStreamReader &xml, QLatin1String name);
QString trimmedAttribute(const QXmlStreamReader &xml, QLatin1String name);
// Skips to the end of the current element, reading nothing more.
void skipElement(QXmlStreamReader &xml);

// Input files larger than this are refused before parsing; the largest
// legitimate file (1,200 customers) stays far below it.
constexpr qint64 maximumXmlInputSize = 16 * 1024 * 1024;

// Opens an XML input for reading; refuses anything that is not a plain readable
// file of bounded size, so a pipe or device can neither block nor flood the reader.
bool openXmlInput(QFile &file);
// A reader with the settings every input file is read with.
void prepareXmlReader(QXmlStreamReader &xml);

} // namespace Telvix
