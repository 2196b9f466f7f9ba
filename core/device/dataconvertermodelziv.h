#pragma once

#include "dataconvertermodel.h"
#include "dataconverterziv.h"

#include <QStringList>

namespace Telvix {

// The ZIV single-result writer of the data core bound to a device provider: its
// data source is the current device when that is an extended DATA1 instrument;
// any other device (or none) yields the error document.
class DataConverterModelZiv : public DataConverterModel
{
    Q_OBJECT

public:
    explicit DataConverterModelZiv(DeviceProvider *provider, QObject *parent = nullptr);

    QString name() const override;
    QString description() const override;
    QString convertedData() override;

    QString measurementElements();
    QStringList fuelIds();
    void appendMeasurementElements(QByteArray &utf8, int indent, QStringList &fuelIds);

    // The writer's state after the last conversion (error, fuel, applications...).
    const DataConverterZiv &writer() const { return m_writer; }

public slots:
    void onDeviceChanged(Device *newDevice) override;

private:
    // Re-checked before every use, because the device may be gone by now.
    void followCurrentDevice();

    DataConverterZiv m_writer;
};

} // namespace Telvix
