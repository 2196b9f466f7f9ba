#pragma once

#include "outputpreview.h"

#include <QGroupBox>
#include <QPointer>

class QTextEdit;

namespace Orvand {

class TextWhenShown;

// The "Output Preview" group; the text can be edited for a look but is not saved.
class OutputPreviewWidget : public OutputPreview
{
    Q_OBJECT

public:
    explicit OutputPreviewWidget(DataModelConverterManager *converterManager, QObject *parent = nullptr);
    ~OutputPreviewWidget() override;

    // Owned here until a layout takes it.
    QGroupBox *widget() const { return m_group; }
    // Holds the newest text, also while the preview is hidden.
    QTextEdit *textEdit() const;

    // A hidden preview takes the text when it is shown.
    void showPreviewText(const QString &text) override;

private:
    void putText(const QString &text);

    QPointer<QGroupBox> m_group;
    QTextEdit *m_textEdit; // child of m_group
    TextWhenShown *m_text;  // child of m_group
};

} // namespace Orvand
