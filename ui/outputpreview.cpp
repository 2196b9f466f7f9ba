/*
 * Passes converted texts on for display while the preview is active. Texts that come during a
 * pause are not kept; resuming asks the manager for its present one.
 */
#include "outputpreview.h"

#include "datamodelconvertermanager.h"

namespace Orvand {

// Shows nothing yet, since a constructor cannot reach the derived class's showPreviewText().
OutputPreview::OutputPreview(DataModelConverterManager *converterManager, QObject *parent)
    : QObject(parent)
    , m_converterManager(converterManager)
{
    connect(m_converterManager, &DataModelConverterManager::convertedDataChanged, this,
            &OutputPreview::onConvertedDataChanged);
}

void OutputPreview::setPreviewActive(bool previewActive)
{
    m_previewActive = previewActive;
    if (m_previewActive)
        showPreviewText(m_converterManager->convertedData());
}

void OutputPreview::onConvertedDataChanged(const QString &convertedData)
{
    if (m_previewActive)
        showPreviewText(convertedData);
}

} // namespace Orvand
