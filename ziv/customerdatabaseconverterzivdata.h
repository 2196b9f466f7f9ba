#pragma once

#include "customerdatabase.h"

#include <QCoreApplication>
#include <QSaveFile>
#include <QXmlStreamWriter>

class QIODevice;
class QXmlStreamReader;

namespace Telvix {

// Reads the ZIV input files (PcToInstrument, TransmissionInfo, SingleStart) into a
// customer database and writes the result files (InstrumentInfo, TransmissionResult,
// InstrumentToPc, SingleResult).
class CustomerDatabaseConverterZivData : public CustomerDatabase
{
    Q_DECLARE_TR_FUNCTIONS(Telvix::CustomerDatabaseConverterZivData)

public:
    static const QString zivNamespace;
    static const QString formatVersion;
    static const QString properties;

    CustomerDatabaseConverterZivData();
    ~CustomerDatabaseConverterZivData();
    CustomerDatabaseConverterZivData(const CustomerDatabaseConverterZivData &) = delete;
    CustomerDatabaseConverterZivData &operator=(const CustomerDatabaseConverterZivData &) = delete;

    // Reads an input file; with an expected root element, a file of another kind is refused.
    bool readFile(const QString &fileName, const QString &expectedRoot = QString());
    // The same from an open device; false without an error text when it is not a readable document.
    bool readDevice(QIODevice &device, const QString &expectedRoot = QString());

    bool openOutput(const QString &fileName, const QString &rootElement);
    bool isOutputOpen() const { return m_output.isOpen(); }
    void writeTransmissionId(const QString &id);
    void writeVersion();
    void writeInstrument();
    // Lets go of each fireplace's measurements once they are converted.
    void writeCustomers();
    void writeTransmissionState(bool ok);
    // Without text the pending error text is written, if there is one.
    void writeErrorText(const QString &text = QString());
    bool closeOutput();

    QString errorString() const { return m_errorString; }
    void setErrorString(const QString &text) { m_errorString = text; }

    bool deleteCustomers() const { return m_deleteCustomers; }
    bool deleteMeasurements() const { return m_deleteMeasurements; }
    QString transmissionId() const { return m_transmissionId; }

private:
    void forgetInput();
    bool readDocument(QXmlStreamReader &xml, const QString &expectedRoot);
    void readControl(QXmlStreamReader &xml);
    void readCustomer(QXmlStreamReader &xml);
    void readTester(QXmlStreamReader &xml);
    void writeInstrumentTexts();
    void writeJoinedSet(const QString &element, const std::set<QString> &entries, bool markMultiple);

    bool m_deleteCustomers = false;
    bool m_deleteMeasurements = false;
    QString m_transmissionId;
    QSaveFile m_output;
    bool m_outputFailed = false; // a write past m_xml failed
    QXmlStreamWriter m_xml;
    QString m_errorString;
    bool m_testerRead = false;
};

} // namespace Telvix
