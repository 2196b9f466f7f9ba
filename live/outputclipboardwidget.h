#pragma once

#include "outputclipboard.h"

#include <QPushButton>
#include <QPointer>


namespace Orvand {

// The "Copy to clipboard" button.
class OutputClipboardWidget : public OutputClipboard
{
    Q_OBJECT

public:
    explicit OutputClipboardWidget(DataModelConverterManager *converterManager, QObject *parent = nullptr);
    ~OutputClipboardWidget() override;

    // Owned here until a layout takes it.
    QPushButton *copyButton() const { return m_copyButton; }

private:
    QPointer<QPushButton> m_copyButton;
};

} // namespace Orvand
