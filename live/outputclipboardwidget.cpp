/*
 * Ties a button to the base class's copy slot and keeps it enabled only while the converter
 * manager has data.
 */
#include "outputclipboardwidget.h"

#include "datamodelconvertermanager.h"

#include <QPushButton>

namespace Orvand {

OutputClipboardWidget::OutputClipboardWidget(DataModelConverterManager *converterManager, QObject *parent)
    : OutputClipboard(converterManager, parent)
    , m_copyButton(new QPushButton(tr("Copy to clipboard")))
{
    connect(m_copyButton, &QPushButton::clicked, this, &OutputClipboard::copyCurrentConvertedDataToClipboard);
    m_copyButton->setEnabled(converterManager->hasData());
    connect(converterManager, &DataModelConverterManager::convertedDataChanged, m_copyButton,
            [button = m_copyButton.data(), converterManager] { button->setEnabled(converterManager->hasData()); });
}

OutputClipboardWidget::~OutputClipboardWidget()
{
    // The QPointer is null if a parent widget has already deleted the button, and deleting null
    // does nothing.
    delete m_copyButton.data();
}

} // namespace Orvand
