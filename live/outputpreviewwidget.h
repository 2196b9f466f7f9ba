#pragma once

#include "outputpreview.h"

#include <QGroupBox>
#include <QPointer>

class QTextEdit;

namespace Orvand {

// The "Output Preview" group; the text can be edited for a look but is not saved.
class OutputPreviewWidget : public OutputPreview
{
    Q_OBJECT

public:
    explicit OutputPreviewWidget(DataModelConverterManager *converterManager, QObject *parent = nullptr);
    ~OutputPreviewWidget() override;

    // Owned here until a layout takes it.
    QGroupBox *widget() const { return m_group; }
    QTextEdit *textEdit() const { return m_textEdit; }

    void showPreviewText(const QString &text) override;

private:
    QPointer<QGroupBox> m_group;
    QTextEdit *m_textEdit; // child of m_group
};

} // namespace Orvand
