#pragma once

#include "vocabulary.h"

#include <QDataStream>
#include <QHash>
#include <QSharedPointer>
#include <QString>

#include <array>

namespace Telvix {

// Status code of a probe value -> its English text.
using CapbsStatusTexts = QHash<int, QString>;

// What one of the four value slots of a probe type means.
struct CapbsValueDescription
{
    QString name;
    MeasurementUnit unit = UnitUnknown;
    int data1Id = -1;
    bool visible = false;
    int decimalPlaces = 2;
};

// Everything the program knows about one probe type.
struct CapbsTypeDescription
{
    QString typeId;
    QString name;
    R8800MeasurementApplication measurementApplication = ApplicationUnknown;
    QDataStream::ByteOrder byteOrder = QDataStream::LittleEndian;
    std::array<CapbsValueDescription, 4> values; // indexed by the slot's sub-index
    // Shared with every device that took the type over; never null.
    QSharedPointer<const CapbsStatusTexts> errors;
};

using CapbsTypeTable = QHash<QString, CapbsTypeDescription>;

extern const QString capbsDatabaseResourcePath;

// Builds the probe types from the SQL text shipped in the resources. Without a
// usable SQLite driver the table is empty and every probe is of unknown type.
// A statement of the text that fails is skipped. The file name is there for tests.
CapbsTypeTable loadCapbsDatabase(const QString &sqlFileName = capbsDatabaseResourcePath);

// The description of a probe whose type is not in the table.
CapbsTypeDescription defaultCapbsTypeDescription();

// The status texts that all probe types share. One instance per process.
class CommonCapbsSensorStatusDescription
{
public:
    static QSharedPointer<const CommonCapbsSensorStatusDescription> instance();

    const CapbsStatusTexts &texts() const { return m_texts; }

private:
    CommonCapbsSensorStatusDescription();

    CapbsStatusTexts m_texts;
};

// The translated text of a status code: the type's own text, else the common
// one, else "Error <code>".
QString CapbsSensorStatusDescription(const QSharedPointer<const CapbsStatusTexts> &typeErrors, int code);

} // namespace Telvix
