/*
 * Runs the selected format over the model and keeps the resulting text. A choice and a data change
 * both end in onDataChanged(), so the text, hasData() and the index agree when
 * convertedDataChanged goes out.
 */
#include "datamodelconvertermanager.h"

#include "datamodelconvertercsv.h"
#include "datamodelconverterdata1.h"
#include "datamodelconverterziv.h"
#include "plaindatamodel.h"

#include <QStringList>

namespace Orvand {

DataModelConverterManager::DataModelConverterManager(PlainDataModel *model, QObject *parent)
    : QObject(parent)
    , m_model(model)
{
    // The position here is the index that setConverterIndex() takes, and m_currentIndex starts at
    // 0, so the first entry is the default format.
    m_converters.push_back(std::make_unique<DataModelConverterData1>(model));
    m_converters.push_back(std::make_unique<DataModelConverterCsv>(model));
    m_converters.push_back(std::make_unique<DataModelConverterZiv>(model));
    connect(model, &PlainDataModel::dataChanged, this, &DataModelConverterManager::onDataChanged);
}

DataModelConverterManager::~DataModelConverterManager() = default;

bool DataModelConverterManager::setConverterIndex(int index)
{
    if (index < 0 || index >= int(m_converters.size()))
        return false;
    m_currentIndex = index;
    // Announced before the conversion: a directly connected slot that reads convertedData() here
    // still gets the previous format's text.
    emit converterIndexChanged(index);
    onDataChanged();
    return true;
}

bool DataModelConverterManager::setConverterByName(const QString &name)
{
    const QString wanted = name.toLower();
    for (int i = 0; i < int(m_converters.size()); ++i) {
        if (m_converters.at(i)->name().toLower() == wanted)
            return setConverterIndex(i);
    }
    return false;
}

QString DataModelConverterManager::converterNames() const
{
    QStringList names;
    for (const auto &converter : m_converters)
        names.append(converter->name());
    return names.join(QStringLiteral(", "));
}

QList<DataModelConverter *> DataModelConverterManager::converters() const
{
    QList<DataModelConverter *> list;
    for (const auto &converter : m_converters)
        list.append(converter.get());
    return list;
}

void DataModelConverterManager::onDataChanged()
{
    // Set before the signal, so a receiver can ask hasData() about the very text it is given.
    m_hasData = !m_model->items().isEmpty();
    m_convertedData = m_converters.at(size_t(m_currentIndex))->convert();
    emit convertedDataChanged(m_convertedData);
}

} // namespace Orvand
