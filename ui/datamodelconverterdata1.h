#pragma once

#include "datamodelconverter.h"

namespace Orvand {

// DATA1 text: one "id;value" line with CR LF per item, in the order of the answer's
// lines, ids as normalised by the parser.
class DataModelConverterData1 : public DataModelConverter
{
public:
    using DataModelConverter::DataModelConverter;

    QString name() const override;
    QString description() const override;
    QString convert() const override;
};

} // namespace Orvand
