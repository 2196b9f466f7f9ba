#pragma once

#include "vocabulary.h"

#include <QHash>
#include <QString>
#include <QVector>

namespace Telvix {

// One row of the item description table: what a DATA1 item id means.
struct DataDescription
{
    int id = -1;
    DeviceDataType dataType = DataTypeUnknown;
    QString name;
    QString unit;
    MeasurementUnit unitCode = UnitNone; // unit read as a code when the row is read
    double scaleMin = 0;
    double scaleMax = 100;
    double valueMin = 0;
    double valueMax = 100;
};

// The 263-row table shipped as a resource. Copies share the loaded rows.
class DataDescriptionTable
{
public:
    static const QString resourcePath;       // the data core's own path
    static const QString deviceResourcePath; // the same file under the instrument devices' path

    // Reads the shipped table; stays empty when the resource cannot be opened.
    void load();
    // Reads a table in the shipped format from any file (used for the resource and by tests).
    bool loadFile(const QString &fileName);

    // The row of id, or a default row; valid as long as the table is neither loaded nor destroyed.
    const DataDescription &description(int id) const
    {
        // Decided here for the ids of the shipped table: parsing looks up every item's id.
        if (uint(id) < uint(m_rows.byIndex.size()) && m_rows.byIndex.at(id).id == id)
            return m_rows.byIndex.at(id);
        return otherDescription(id);
    }
    bool contains(int id) const;
    int size() const;

    // Rows by id: the ids of the shipped table are small, so most go into a vector
    // indexed by id; a row is present there when its id is its index.
    struct Rows
    {
        QVector<DataDescription> byIndex;
        QHash<int, DataDescription> others;
        int count = 0;
    };

private:
    const DataDescription &otherDescription(int id) const;

    Rows m_rows;
};

} // namespace Telvix
