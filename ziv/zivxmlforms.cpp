/*
 * Reads and writes the XML forms of addresses, boilers and fireplaces. Tables pair an element name
 * with a member pointer, so the address and boiler forms use the same names in both directions.
 * Writers pass text through xmlSafe and leave out empty fields. Readers start on an element's
 * start tag and return on its end tag, consuming or skipping the children they meet; this keeps
 * the nested loops in step. A caller opens the file with openXmlInput and sets the reader up with
 * prepareXmlReader before using the read functions.
 */
#include "zivxmlforms.h"


#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace Telvix {

namespace {

// Ties an element name to the Address member that holds its text; the member is reached with
// record.*field.
struct AddressField
{
    QLatin1String element;
    QString Address::*field;
};

// The order here is the order in which writeAddress writes the elements; reading accepts them in
// any order.
const AddressField addressFields[] = {
    {QLatin1String("Name"), &Address::name},
    {QLatin1String("Company"), &Address::company},
    {QLatin1String("Street"), &Address::street},
    {QLatin1String("Postcode"), &Address::postcode},
    {QLatin1String("City"), &Address::city},
    {QLatin1String("Country"), &Address::country},
    {QLatin1String("Telephone"), &Address::telephone},
    {QLatin1String("Fax"), &Address::fax},
    {QLatin1String("Email"), &Address::email},
};

struct FireplaceField
{
    QLatin1String element;
    QString Fireplace::*field;
};

// The interface version 1.00 spells the burner manufacturer "BurnerMaufacturer";
// readers accept both spellings.
const FireplaceField boilerFields[] = {
    {QLatin1String("BoilerManufacturer"), &Fireplace::boilerManufacturer},
    {QLatin1String("BoilerType"), &Fireplace::boilerType},
    {QLatin1String("BoilerYear"), &Fireplace::boilerYear},
    {QLatin1String("BoilerPower"), &Fireplace::boilerPower},
    {QLatin1String("BurnerMaufacturer"), &Fireplace::burnerManufacturer},
    {QLatin1String("BurnerType"), &Fireplace::burnerType},
    {QLatin1String("BurnerYear"), &Fireplace::burnerYear},
    {QLatin1String("InstallationType"), &Fireplace::installationType},
    {QLatin1String("BurnerDesign"), &Fireplace::burnerDesign},
    {QLatin1String("FireplaceType"), &Fireplace::fireplaceType},
    {QLatin1String("AirDuct"), &Fireplace::airDuct},
};

// Used for reading only. writeFireplace writes these elements one by one because the address
// stands between them, so a new entry needs a line there too.
const FireplaceField fireplaceTextFields[] = {
    {QLatin1String("FireplaceId"), &Fireplace::fireplaceId},
    {QLatin1String("RequiredMeasurements"), &Fireplace::requiredMeasurements},
    {QLatin1String("InstallPlace"), &Fireplace::installPlace},
};

void writeTextWhenSet(QXmlStreamWriter &xml, QLatin1String element, const QString &text)
{
    if (!text.isEmpty())
        xml.writeTextElement(element, xmlSafe(text));
}

// The element text including the text of nested elements, as a DOM would give it.
QString elementText(QXmlStreamReader &xml)
{
    // Without IncludeChildElements a nested element would be a reader error and end the whole
    // document. Afterwards the reader is on the end tag, ready for the next sibling.
    QString text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
    // A card's customers keep these texts to the end: without the room the reader grew them by.
    text.squeeze();
    return text;
}

// On a match the element is consumed up to its end tag; on false the reader has not moved and the
// caller must skip the element. If an element occurs twice, the later text wins.
template<typename Record, typename Field, size_t N>
bool readField(QXmlStreamReader &xml, Record &record, const Field (&fields)[N])
{
    for (const Field &field : fields) {
        if (isElement(xml, field.element)) {
            record.*field.field = elementText(xml);
            return true;
        }
    }
    return false;
}

} // namespace

// Replaces each UTF-16 unit that XML 1.0 cannot carry with '?', keeping the length: "A", 0x01, "B"
// becomes "A?B". The pair 0xD83D 0xDD25 stays as it is, while 0xD83D alone becomes '?'.
QString xmlSafe(const QString &text)
{
    // Shares its data with text until the first replacement, so text that needs none is not
    // copied.
    QString safe = text;
    for (int i = 0; i < safe.size(); ++i) {
        const ushort c = safe.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < safe.size() && safe.at(i + 1).isLowSurrogate()) {
            // Steps over the low half too, which would be replaced as a lone surrogate if it were
            // tested by itself.
            ++i;
            continue;
        }
        const bool allowed = (c >= 0x20 || c == '\t' || c == '\n' || c == '\r') && !QChar::isSurrogate(c)
            && c != 0xfffe && c != 0xffff;
        if (!allowed)
            safe[i] = QLatin1Char('?');
    }
    return safe;
}

// Compares the name with its prefix, so "x:Name" does not match "Name".
bool isElement(const QXmlStreamReader &xml, QLatin1String name)
{
    return xml.qualifiedName() == name;
}

// A missing attribute gives an empty string, the same as an empty one.
QString trimmedAttribute(const QXmlStreamReader &xml, QLatin1String name)
{
    return xml.attributes().value(name).toString().trimmed();
}

// Moves past all children to the end tag. If an unknown element were not skipped, the caller's
// loop would go down into it and take its children for its own.
void skipElement(QXmlStreamReader &xml)
{
    xml.skipCurrentElement();
}

void writeAddress(QXmlStreamWriter &xml, const Address &address)
{
    xml.writeStartElement(QStringLiteral("Address"));
    for (const AddressField &field : addressFields)
        writeTextWhenSet(xml, field.element, address.*field.field);
    xml.writeEndElement();
}

void writeFuel(QXmlStreamWriter &xml, const QString &fuelId)
{
    xml.writeEmptyElement(QStringLiteral("Fuel"));
    xml.writeAttribute(QStringLiteral("FuelId"), xmlSafe(fuelId));
}

void writeBoiler(QXmlStreamWriter &xml, const Fireplace &fireplace)
{
    xml.writeStartElement(QStringLiteral("Boiler"));
    for (const FireplaceField &field : boilerFields)
        writeTextWhenSet(xml, field.element, fireplace.*field.field);
    xml.writeEndElement();
}

// Writes the fireplace with its own fuel and, as the function passed is empty, no further
// elements.
void writeFireplace(QXmlStreamWriter &xml, const Fireplace &fireplace)
{
    writeFireplace(xml, fireplace, fireplace.fuelId, {});
}

// The fuel comes before whatever writeElements adds, so it must be known when this is called;
// convertedFuelId is written in place of the fireplace's own fuelId, and no Fuel element appears
// when it is empty.
void writeFireplace(QXmlStreamWriter &xml, const Fireplace &fireplace, const QString &convertedFuelId,
                    const std::function<void()> &writeElements)
{
    xml.writeStartElement(QStringLiteral("Fireplace"));
    // The attribute is always present, so a fireplace without a number is read back with "0" and
    // not with an empty one.
    xml.writeAttribute(QStringLiteral("FireplaceNumber"),
                       fireplace.fireplaceNumber.isEmpty() ? QStringLiteral("0")
                                                           : xmlSafe(fireplace.fireplaceNumber));
    writeTextWhenSet(xml, QLatin1String("FireplaceId"), fireplace.fireplaceId);
    writeTextWhenSet(xml, QLatin1String("RequiredMeasurements"), fireplace.requiredMeasurements);
    writeAddress(xml, fireplace.address);
    writeTextWhenSet(xml, QLatin1String("InstallPlace"), fireplace.installPlace);
    if (!convertedFuelId.isEmpty())
        writeFuel(xml, convertedFuelId);
    writeBoiler(xml, fireplace);
    // The Address above is always written, so the Fireplace's start tag is closed by
    // now. (Closing it by writing empty text would make the writer put the end tag on
    // the measurements' last line.)
    if (writeElements)
        writeElements();
    xml.writeEndElement();
}

void readAddress(QXmlStreamReader &xml, Address &address)
{
    // Returns false at the end tag of the Address and also on a reader error, so broken input ends
    // the loop; the caller has to check the reader for errors.
    while (xml.readNextStartElement()) {
        if (!readField(xml, address, addressFields))
            skipElement(xml);
    }
}

void readBoiler(QXmlStreamReader &xml, Fireplace &fireplace)
{
    while (xml.readNextStartElement()) {
        // The table holds just the interface's spelling, which is the one written; this one is
        // accepted on reading.
        if (isElement(xml, QLatin1String("BurnerManufacturer")))
            fireplace.burnerManufacturer = elementText(xml);
        else if (!readField(xml, fireplace, boilerFields))
            skipElement(xml);
    }
}

void readFireplace(QXmlStreamReader &xml, Fireplace &fireplace)
{
    // Has to be read before the loop, since the attributes belong to the start tag the reader is
    // on now.
    fireplace.fireplaceNumber = trimmedAttribute(xml, QLatin1String("FireplaceNumber"));
    while (xml.readNextStartElement()) {
        if (readField(xml, fireplace, fireplaceTextFields))
            continue;
        if (isElement(xml, QLatin1String("Address"))) {
            readAddress(xml, fireplace.address);
        } else if (isElement(xml, QLatin1String("Fuel"))) {
            fireplace.fuelId = xml.attributes().value(QLatin1String("FuelId")).toString();
            // Needed even for an empty Fuel: otherwise the next readNextStartElement would meet
            // Fuel's end tag, return false and end the fireplace before its boiler was read.
            skipElement(xml);
        } else if (isElement(xml, QLatin1String("Boiler"))) {
            readBoiler(xml, fireplace);
        } else {
            skipElement(xml);
        }
    }
}

bool openXmlInput(QFile &file)
{
    const QFileInfo info(file.fileName());
    // Turns away missing files, directories and oversized input before anything is opened; a file
    // of exactly the maximum size is accepted.
    if (!info.isFile() || info.size() > maximumXmlInputSize)
        return false;
    return file.open(QIODevice::ReadOnly);
}

// Call it before the first read, so that the settings hold for the whole document; isElement
// relies on names being left unsplit.
void prepareXmlReader(QXmlStreamReader &xml)
{
    // Names are matched as written; a DOM without namespace processing sees the same.
    xml.setNamespaceProcessing(false);
    // Internal entities may expand to a few kilobytes at most ("billion laughs");
    // external entities are never resolved.
    xml.setEntityExpansionLimit(4096);
}

} // namespace Telvix
