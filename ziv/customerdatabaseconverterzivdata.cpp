/*
 * Reads a ZIV XML document into the customer database and writes result documents from it, both
 * through Qt's XML stream classes. Input goes from readFile or readDevice into readDocument, which
 * hands each known element to its own reader; the database is emptied before a read and again when
 * it fails. Output is one file built up on a shared XML writer: openOutput comes first, the write
 * methods follow in document order, and closeOutput decides whether the file takes effect. In
 * between, failures are only collected, in the writer, in m_outputFailed and in the file itself.
 */
#include "customerdatabaseconverterzivdata.h"

#include "zivxmlforms.h"

#include "backgroundfilewriter.h"
#include "durablefiles.h"
#include "freedmemory.h"
#include "measurementconversionqueue.h"

#include <QFile>
#include <QXmlStreamReader>

namespace Telvix {

namespace {

struct InstrumentLimits
{
    const char *maxNumCustomers;
    const char *maxNumFireplaces;
    const char *maxNumTesters;
    const char *maxNumMeasurements;
    const char *customerIdLength;
    const char *fireplaceIdLength;
};

// The 990 is the value databaseTableSize has in the SD card class, stated here a second time, so a
// change of the table size concerns both places.
const InstrumentLimits devInfoCardLimits = {"1200", "1200", "0", "72000", "14", "14"};
const InstrumentLimits databaseCardLimits = {"990", "990", "1", "10000", "20", "20"};

// Below this, handing freed memory back would cost more than it gives.
constexpr qint64 minimumMemoryReturnStep = 256 * 1024;

// Case and surrounding blanks don't matter: " True " counts. An empty element means false, so it
// requests no deletion.
bool isTrue(const QString &text)
{
    return text.trimmed().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

} // namespace

const QString CustomerDatabaseConverterZivData::zivNamespace = QStringLiteral("urn:ZIV-schema");
const QString CustomerDatabaseConverterZivData::formatVersion = QStringLiteral("1.00");
const QString CustomerDatabaseConverterZivData::properties =
    QStringLiteral("PROP_CUST_NUMBER PROP_CUST_NAME PROP_INST_NUMBER PROP_EDITABLE PROP_ERASE PROP_SINGLE");

CustomerDatabaseConverterZivData::CustomerDatabaseConverterZivData() = default;
CustomerDatabaseConverterZivData::~CustomerDatabaseConverterZivData() = default;

bool CustomerDatabaseConverterZivData::readFile(const QString &fileName, const QString &expectedRoot)
{
    QFile file(fileName);
    if (openXmlInput(file) && readDevice(file, expectedRoot))
        return true;
    // readDevice has done this already if parsing failed. If the file didn't open it never ran,
    // and the customers of an earlier read would still be here.
    forgetInput();
    m_errorString = tr("Can't read file %1").arg(fileName);
    return false;
}

bool CustomerDatabaseConverterZivData::readDevice(QIODevice &device, const QString &expectedRoot)
{
    // Without this, new customers would be appended to those of the last document, and a tester
    // read then would keep the new one from being taken.
    forgetInput();
    QXmlStreamReader xml(&device);
    prepareXmlReader(xml);
    if (readDocument(xml, expectedRoot))
        return true;
    // A document is taken whole or not at all.
    forgetInput();
    return false;
}

// m_errorString is left as it is, since it belongs to the output side as well.
void CustomerDatabaseConverterZivData::forgetInput()
{
    clear();
    m_testerRead = false;
    m_transmissionId.clear();
    m_deleteCustomers = false;
    m_deleteMeasurements = false;
}

bool CustomerDatabaseConverterZivData::readDocument(QXmlStreamReader &xml, const QString &expectedRoot)
{
    // Input that is empty or broken before its root element ends here.
    if (!xml.readNextStartElement())
        return false;
    if (!expectedRoot.isEmpty() && xml.name() != expectedRoot)
        return false;
    // The attributes belong to the root's start tag, so they have to be read before the loop moves
    // the reader on.
    m_transmissionId = trimmedAttribute(xml, QLatin1String("TransmissionId"));
    // Each branch has to consume its element up to the end tag. Otherwise the next call would take
    // that end tag for the root's and the loop would stop early.
    while (xml.readNextStartElement()) {
        if (isElement(xml, QLatin1String("Control")))
            readControl(xml);
        else if (isElement(xml, QLatin1String("Customer")))
            readCustomer(xml);
        else if (isElement(xml, QLatin1String("Tester")))
            readTester(xml);
        else
            skipElement(xml);
    }
    // Reads past the root's end tag, so that a fault behind it, such as a second root element,
    // also refuses the document. After an error atEnd() is true at once.
    while (!xml.atEnd())
        xml.readNext();
    return !xml.hasError();
}

void CustomerDatabaseConverterZivData::readControl(QXmlStreamReader &xml)
{
    while (xml.readNextStartElement()) {
        // With Qt's default behaviour a child element in here would raise a reader error and so
        // refuse the whole document.
        if (isElement(xml, QLatin1String("DeleteCustomers")))
            m_deleteCustomers = isTrue(xml.readElementText(QXmlStreamReader::IncludeChildElements));
        else if (isElement(xml, QLatin1String("DeleteMeasurements")))
            m_deleteMeasurements = isTrue(xml.readElementText(QXmlStreamReader::IncludeChildElements));
        else
            skipElement(xml);
    }
}

void CustomerDatabaseConverterZivData::readCustomer(QXmlStreamReader &xml)
{
    Customer customer;
    customer.customerId = trimmedAttribute(xml, QLatin1String("CustomerId"));
    while (xml.readNextStartElement()) {
        if (isElement(xml, QLatin1String("Address"))) {
            readAddress(xml, customer.address);
        } else if (isElement(xml, QLatin1String("Fireplace"))) {
            Fireplace fireplace;
            readFireplace(xml, fireplace);
            customer.fireplaces.append(fireplace);
        } else {
            skipElement(xml);
        }
    }
    // After an XML error this may append a half-read customer. readDocument then reports the error
    // and readDevice drops everything.
    customers.append(customer);
}

void CustomerDatabaseConverterZivData::readTester(QXmlStreamReader &xml)
{
    // Kept apart from m_testerRead until the element ends, so that the loop treats all Address
    // elements of one Tester alike. A Tester without an address leaves the place to the next one.
    bool addressRead = false;
    while (xml.readNextStartElement()) {
        if (!m_testerRead && isElement(xml, QLatin1String("Address"))) {
            readAddress(xml, tester);
            addressRead = true;
        } else {
            skipElement(xml);
        }
    }
    // Only the first Tester that carries an address counts.
    m_testerRead = m_testerRead || addressRead;
}

bool CustomerDatabaseConverterZivData::openOutput(const QString &fileName, const QString &rootElement)
{
    // A QSaveFile writes to a temporary file, so an earlier file of this name stays untouched
    // until the commit.
    m_output.setFileName(fileName);
    m_outputFailed = false;
    if (!m_output.open(QIODevice::WriteOnly)) {
        m_errorString = tr("Can't write file %1").arg(fileName);
        return false;
    }
    m_xml.setDevice(&m_output);
    m_xml.setAutoFormatting(true);
    // Set before the document starts, because the XML declaration names the encoding. It must also
    // be that of the converted measurements, which enter the file as finished bytes.
    m_xml.setCodec(zivFileEncoding);
    m_xml.setAutoFormattingIndent(zivIndentWidth);
    m_xml.writeStartDocument(QStringLiteral("1.0"));
    m_xml.writeStartElement(rootElement);
    m_xml.writeAttribute(QStringLiteral("xmlns"), zivNamespace);
    return true;
}

// Must directly follow openOutput: the root's start tag takes attributes only until its first
// content is written.
void CustomerDatabaseConverterZivData::writeTransmissionId(const QString &id)
{
    m_xml.writeAttribute(QStringLiteral("TransmissionId"), xmlSafe(id));
}

void CustomerDatabaseConverterZivData::writeVersion()
{
    m_xml.writeTextElement(QStringLiteral("Version"), formatVersion);
}

void CustomerDatabaseConverterZivData::writeInstrument()
{
    m_xml.writeStartElement(QStringLiteral("Instrument"));
    if (instrumentInfoIncomplete)
        m_xml.writeComment(QStringLiteral("Incomplete instrument info"));
    else
        writeInstrumentTexts();
    m_xml.writeTextElement(QStringLiteral("Properties"), properties);
    const InstrumentLimits &limits = devInfoCard ? devInfoCardLimits : databaseCardLimits;
    m_xml.writeTextElement(QStringLiteral("MaxNumCustomers"), QLatin1String(limits.maxNumCustomers));
    m_xml.writeTextElement(QStringLiteral("MaxNumFireplaces"), QLatin1String(limits.maxNumFireplaces));
    m_xml.writeTextElement(QStringLiteral("MaxNumTesters"), QLatin1String(limits.maxNumTesters));
    m_xml.writeTextElement(QStringLiteral("MaxNumMeasurements"), QLatin1String(limits.maxNumMeasurements));
    m_xml.writeTextElement(QStringLiteral("CustomerIdLength"), QLatin1String(limits.customerIdLength));
    m_xml.writeTextElement(QStringLiteral("FireplaceIdLength"), QLatin1String(limits.fireplaceIdLength));
    // writeCustomers leaves the fireplaces without measurements, so counts meant to include them
    // have to be written before it.
    if (!instrumentInfoIncomplete) {
        m_xml.writeTextElement(QStringLiteral("NumFireplaces"), QString::number(fireplaceCount()));
        m_xml.writeTextElement(QStringLiteral("NumMeasurements"), QString::number(measurementCount()));
        if (!lastMeasurementDate.isEmpty())
            m_xml.writeTextElement(QStringLiteral("LastMeasurementDate"), xmlSafe(lastMeasurementDate));
    }
    m_xml.writeEndElement();
}

void CustomerDatabaseConverterZivData::writeInstrumentTexts()
{
    writeJoinedSet(QStringLiteral("Manufacturer"), manufacturers, false);
    writeJoinedSet(QStringLiteral("Type"), instrumentTypes, true);
    writeJoinedSet(QStringLiteral("SerialNumber"), serialNumbers, true);
}

// The set keeps the entries sorted, whatever order they were read in. With markMultiple, "A1" and
// "B2" become the notice followed by " | A1 | B2", while "A1" alone stays "A1". An empty set
// writes no element.
void CustomerDatabaseConverterZivData::writeJoinedSet(const QString &element, const std::set<QString> &entries,
                                                      bool markMultiple)
{
    QString text;
    if (markMultiple && entries.size() >= 2)
        text = tr("Measurement data was created with multiple measurement instruments.");
    for (const QString &entry : entries) {
        if (!text.isEmpty())
            text += QLatin1String(" | ");
        text += entry;
    }
    text = text.trimmed();
    if (!text.isEmpty())
        m_xml.writeTextElement(element, xmlSafe(text));
}

void CustomerDatabaseConverterZivData::writeCustomers()
{
    // Taken unshared, so that the measurements let go of once converted are really
    // given back.
    std::vector<Fireplace *> fireplaces;
    // The sum sets how often memory is handed back: 80 MB of records give steps of 10 MB, while 1
    // MB would give 128 KB and is raised to the 256 KB minimum.
    qint64 allRecordBytes = 0;
    // takeNext returns results in this order without naming the fireplace, so the writing loop
    // below has to walk the customers the same way. The lists must not change meanwhile, as the
    // queue works on pointers into them.
    for (Customer &customer : customers) {
        for (Fireplace &fireplace : customer.fireplaces) {
            fireplaces.push_back(&fireplace);
            allRecordBytes += fireplace.measurements.byteSize();
        }
    }
    // The records were read on other threads than those converting them, and stay in
    // their memory pools when let go of: handed back as the conversion goes, they are
    // never held beside most of the memory the conversion takes.
    FreedMemoryReturn freedRecords(std::max<qint64>(allRecordBytes / 8, minimumMemoryReturnStep));
    // Declared before the background writer, whose callback refers to it, and therefore destroyed
    // after it.
    MeasurementConversionQueue conversions(std::move(fireplaces));
    // A full card's result runs to tens of megabytes: copying them into the file
    // overlaps with making them, and the disk writes them meanwhile.
    BackgroundFileWriter output(m_output, [&conversions](QByteArray &&written) {
        conversions.giveBack(std::move(written));
    });
    // Tags and finished measurements both have to pass through this one device to stay in order.
    m_xml.setDevice(&output);
    for (Customer &customer : customers) {
        m_xml.writeStartElement(QStringLiteral("Customer"));
        m_xml.writeAttribute(QStringLiteral("CustomerId"), xmlSafe(customer.customerId));
        writeAddress(m_xml, customer.address);
        for (Fireplace &fireplace : customer.fireplaces) {
            // May convert on this thread if the result isn't ready. It comes before the fireplace
            // is written because the fuel id is known only after all its measurements: it is set
            // if they name exactly one, and stays empty if they name two.
            ConvertedMeasurements converted = conversions.takeNext();
            freedRecords.freed(converted.releasedRecordBytes);
            writeFireplace(m_xml, fireplace, converted.fuelId,
                           [&] { output.writeWhole(std::move(converted.elements)); });
        }
        m_xml.writeEndElement();
    }
    // Once all is written, and after any error, the file itself is written to again.
    m_outputFailed = !output.finish() || m_outputFailed;
    // The background writer ends with this function, so m_xml must not keep pointing to it.
    // finish() stands first in the condition above so that it runs even after an earlier failure.
    m_xml.setDevice(&m_output);
}

void CustomerDatabaseConverterZivData::writeTransmissionState(bool ok)
{
    m_xml.writeTextElement(QStringLiteral("TransmissionState"),
                           ok ? QStringLiteral("STATE_OK") : QStringLiteral("STATE_ERROR"));
}

void CustomerDatabaseConverterZivData::writeErrorText(const QString &text)
{
    const QString errorText = text.isEmpty() ? m_errorString : text;
    if (!errorText.isEmpty())
        m_xml.writeTextElement(QStringLiteral("ErrorText"), xmlSafe(errorText));
}

bool CustomerDatabaseConverterZivData::closeOutput()
{
    m_xml.writeEndElement();
    m_xml.writeEndDocument();
    // m_xml doesn't know of the measurements written past it, hence the separate flag. The commit
    // comes last, so after any failure found before it the target file isn't replaced.
    const bool written = !m_xml.hasError() && !m_outputFailed && m_output.error() == QFileDevice::NoError
        && commitDurably(m_output);
    if (!written)
        m_errorString = tr("Can't write file %1").arg(m_output.fileName());
    return written;
}

} // namespace Telvix
