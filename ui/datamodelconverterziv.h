#pragma once

#include "datamodelconverter.h"

#include "dataconverterziv.h"
#include "structureddatamodel.h"

#include <memory>

namespace Orvand {

// The ZIV single-result document of the data core's writer. The data model is always
// its data source, so it never writes the error document: no data gives a document
// with empty instrument and fireplace parts.
class DataModelConverterZiv : public DataModelConverter
{
public:
    explicit DataModelConverterZiv(const PlainDataModel *model);
    ~DataModelConverterZiv() override;

    QString name() const override;
    QString description() const override;
    QString convert() const override;

private:
    // Accessors over a plain model that has none of its own.
    std::unique_ptr<Telvix::StructuredDataModel> m_view;
    const Telvix::StructuredDataModel *m_source;
    mutable Telvix::DataConverterZiv m_writer;
};

} // namespace Orvand
