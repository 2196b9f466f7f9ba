#pragma once

#include "rawdataview.h"

#include <QGroupBox>
#include <QPointer>

class QTextEdit;

namespace Orvand {

class TextWhenShown;

// The "Raw Data" group; hidden unless the program runs in debug mode.
class RawDataViewWidget : public RawDataView
{
    Q_OBJECT

public:
    explicit RawDataViewWidget(ConnectionModelManager *connectionManager, QObject *parent = nullptr);
    ~RawDataViewWidget() override;

    // Owned here until a layout takes it.
    QGroupBox *widget() const { return m_group; }
    // Holds the newest text, also while the group is hidden.
    QTextEdit *textEdit() const;

    void setDebugMode(bool debugMode) override;
    // A hidden group takes the text when it is shown.
    void showRawText(const QString &text) override;

private:
    QPointer<QGroupBox> m_group;
    QTextEdit *m_textEdit; // child of m_group
    TextWhenShown *m_text;  // child of m_group
};

} // namespace Orvand
