#pragma once

#include "fueltable.h"
#include "structureddatamodel.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace Telvix {

template<typename Output>
class BasicXmlTextWriter;
using XmlTextWriter = BasicXmlTextWriter<QString>;

// Writes one measurement data set as a ZIV "SingleResult" document (namespace
// "urn:ZIV-schema"). Without a data source it writes the error document.
class DataConverterZiv
{
public:
    static QString name();
    static QString description();

    // The source is not owned; null means "no instrument connected".
    void setDataSource(const StructuredDataModel *source) { m_source = source; }
    const StructuredDataModel *dataSource() const { return m_source; }

    QString convertedData();
    // Only the "OilGasMeasurement" and "SolidMeasurement" elements; empty without data.
    QString measurementElements();
    // The ZIV fuel code of every fuel of the data, newest first; empty text where unknown.
    QStringList fuelIds() const;
    // Both of the above from one snapshot of the data, the elements appended to utf8
    // for their place inside a document written elsewhere: each line on a line of its
    // own, indented by indent blanks more. Nothing is appended without data.
    void appendMeasurementElements(QByteArray &utf8, int indent, QStringList &fuelIds);

    QString transmissionId() const { return m_transmissionId; }
    QString version() const { return m_version; }
    QString fireplaceNumber() const { return m_fireplaceNumber; }
    QString defaultFireplaceNumber() const { return m_defaultFireplaceNumber; }
    bool hasError() const { return m_hasError; }
    QString errorText() const { return m_errorText; }
    FuelDescription fuel() const { return m_fuel; }
    QList<R8800MeasurementApplication> applications() const { return m_applications; }

private:
    // All read one snapshot of the source's data: each copy of a set counts references.
    void takeFuelAndApplications(const DataMultiHash &data);
    void writeErrorDocument(XmlTextWriter &xml);
    void writeDocument(XmlTextWriter &xml, const DataMultiHash &data) const;
    template<typename Xml>
    void writeMeasurements(Xml &xml, const DataMultiHash &data) const;
    template<typename Xml>
    void writeOilGasMeasurement(Xml &xml, const DataMultiHash &data) const;
    template<typename Xml>
    void writeSolidMeasurement(Xml &xml, const DataMultiHash &data) const;
    bool hasFlueGasApplication() const;
    bool wantsOilGasMeasurement() const;
    bool wantsSolidMeasurement() const;

    const StructuredDataModel *m_source = nullptr;
    QString m_transmissionId;
    QString m_version = QStringLiteral("1.00");
    QString m_fireplaceNumber;
    QString m_defaultFireplaceNumber = QStringLiteral("0");
    bool m_hasError = false;
    QString m_errorText;
    FuelDescription m_fuel;
    QList<R8800MeasurementApplication> m_applications;
};

} // namespace Telvix
