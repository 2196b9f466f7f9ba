#include "outputclipboardwidget.h"

#include <QPushButton>

namespace Orvand {

OutputClipboardWidget::OutputClipboardWidget(DataModelConverterManager *converterManager, QObject *parent)
    : OutputClipboard(converterManager, parent)
    , m_copyButton(new QPushButton(tr("Copy to clipboard")))
{
    connect(m_copyButton, &QPushButton::clicked, this, &OutputClipboard::copyCurrentConvertedDataToClipboard);
}

OutputClipboardWidget::~OutputClipboardWidget()
{
    delete m_copyButton.data();
}

} // namespace Orvand
