#pragma once

#include "datamodelconverter.h"

namespace Orvand {

// Semicolon-separated text, one line with CR LF per item in the order of the answer's
// lines: id;category;name;value;unit;averaging. The measurement application item
// shows the application's name as its value. No header. A field that holds ";", a quote
// or a line break (a device's own texts may) is quoted as RFC 4180 does, so it cannot
// shift the columns; every other field is written as it is.
class DataModelConverterCsv : public DataModelConverter
{
public:
    using DataModelConverter::DataModelConverter;

    QString name() const override;
    QString description() const override;
    QString convert() const override;

    // "900s" for averaging seconds, "3x" for a negative value counting minutes.
    static QString averageText(int averageSeconds);
    static QString field(const QString &text);
};

} // namespace Orvand
