/*
 * Hands the data model to the data core's writer, which needs the structured interface. A model
 * that implements it is used directly; any other is wrapped in a small view first, and convert()
 * then just asks the writer.
 */
#include "datamodelconverterziv.h"

#include "plaindatamodel.h"

#include <QCoreApplication>

namespace Orvand {

namespace {

class PlainDataModelView : public Telvix::StructuredDataModel
{
public:
    explicit PlainDataModelView(const PlainDataModel *model) : m_model(model) {}
    // Asks the model on each call, so the writer does not see a copy from construction time.
    Telvix::DataMultiHash currentData() const override { return m_model->items(); }

private:
    const PlainDataModel *m_model;
};

} // namespace

DataModelConverterZiv::DataModelConverterZiv(const PlainDataModel *model)
    : DataModelConverter(model)
    , m_source(dynamic_cast<const Telvix::StructuredDataModel *>(model))
{
    if (!m_source) {
        m_view = std::make_unique<PlainDataModelView>(model);
        m_source = m_view.get();
    }
    // The writer is declared after m_view and therefore destroyed before the view it may point to.
    m_writer.setDataSource(m_source);
}

DataModelConverterZiv::~DataModelConverterZiv() = default;

QString DataModelConverterZiv::name() const
{
    return QStringLiteral(QT_TRANSLATE_NOOP("DataModelConverter", "ZIV"));
}

QString DataModelConverterZiv::description() const
{
    return QCoreApplication::translate("DataModelConverter", "german association of chimney sweeps");
}

QString DataModelConverterZiv::convert() const
{
    return m_writer.convertedData();
}

} // namespace Orvand
