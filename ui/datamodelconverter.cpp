/*
 * Serves as the base of the output formats: the three texts here are placeholders that derived
 * converters override, and the model is kept as a bare pointer that must outlive the converter.
 */
#include "datamodelconverter.h"

#include <QCoreApplication>

namespace Orvand {

DataModelConverter::DataModelConverter(const PlainDataModel *model)
    : m_model(model)
{
}

DataModelConverter::~DataModelConverter() = default;

QString DataModelConverter::name() const
{
    return QCoreApplication::translate("DataModelConverter", "Empty");
}

QString DataModelConverter::description() const
{
    return QCoreApplication::translate("DataModelConverter", "no output");
}

QString DataModelConverter::convert() const
{
    return QString();
}

} // namespace Orvand
