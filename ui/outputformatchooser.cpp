/*
 * Keeps the stored format, the manager's converter and the displayed list in step. The constructor
 * applies the stored index to the manager, and offerFormats() later fills the list from it.
 */
#include "outputformatchooser.h"

#include "datamodelconvertermanager.h"

#include <QCoreApplication>
#include <QSettings>

namespace Orvand {

namespace {
const QString outputFormatKey = QStringLiteral("OutputFormatChooser/outputFormat");
}

OutputFormatChooser::OutputFormatChooser(DataModelConverterManager *converterManager, QObject *parent)
    : QObject(parent)
    , m_converterManager(converterManager)
{
    // A missing or non-numeric setting gives 0, the first converter.
    m_converterManager->setConverterIndex(QSettings().value(outputFormatKey, 0).toInt());
}

void OutputFormatChooser::onOutputFormatChangedFromGui(int index)
{
    m_converterManager->setConverterIndex(index);
    QSettings settings;
    settings.setValue(outputFormatKey, index);
    // Writes the choice out now instead of leaving it to the event loop.
    settings.sync();
}

void OutputFormatChooser::offerFormats()
{
    connect(m_converterManager, &DataModelConverterManager::converterIndexChanged, this,
            &OutputFormatChooser::setCurrentFormatIndex);
    const QList<DataModelConverter *> converters = m_converterManager->converters();
    // The manager's order is kept, so that a list position can serve as the converter index.
    for (const DataModelConverter *converter : converters) {
        addFormat(QCoreApplication::translate("DataModelConverter", converter->name().toUtf8().constData()),
                  converter->description());
    }
    // Needed because the constructor set the index before the connection above existed.
    setCurrentFormatIndex(m_converterManager->currentIndex());
}

} // namespace Orvand
