#pragma once

#include "connectionstaticdata.h"
#include "dataconvertermodelziv.h"
#include "deviceprovider.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

namespace Telvix {

class DeviceR8800Extended;

// Turns stored DATA1 records into ZIV measurement elements by feeding them
// through the same chain a live instrument's answer takes: a connection that
// answers from memory, a DATA1 instrument, a device provider and the ZIV writer.
// One object converts any number of records in a row; each conversion replaces
// the previous record's data completely.
class StandaloneConverterData1Ziv : public QObject
{
    Q_OBJECT

public:
    explicit StandaloneConverterData1Ziv(QObject *parent = nullptr);
    ~StandaloneConverterData1Ziv() override;

    // The "OilGasMeasurement" and/or "SolidMeasurement" elements of one record as
    // XML text, without declaration and root element. data1 is Latin-1 text.
    // False (and empty output) when the connection reported an error.
    bool convertToZiv(const QByteArray &data1, QString &zivElements);
    // The ZIV fuel id of every fuel named in the record, newest first.
    bool zivFuelIds(const QByteArray &data1, QStringList &fuelIds);
    // Both of the above from one pass through the chain, the elements appended to
    // zivElements as UTF-8 for their place inside a document written elsewhere: each
    // line on a line of its own, indented by indent blanks more. False (and nothing
    // appended) when the connection reported an error.
    bool appendZivElements(const QByteArray &data1, QByteArray &zivElements, int indent, QStringList &fuelIds);

private:
    bool requestRecord(const QByteArray &data1);
    void onErrorChanged(ErrorType error, ActionType errorAction);

    ConnectionStaticData m_connection;
    DeviceR8800Extended *m_device = nullptr; // owned by m_provider
    DeviceProvider m_provider;
    DataConverterModelZiv m_converter;
    bool m_writeFinished = false;
    ErrorType m_writeError = ErrorNone;
};

} // namespace Telvix
