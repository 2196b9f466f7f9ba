#pragma once

#include "rawdataview.h"

#include <QGroupBox>
#include <QPointer>

class QTextEdit;

namespace Orvand {

// The "Raw Data" group; hidden unless the program runs in debug mode.
class RawDataViewWidget : public RawDataView
{
    Q_OBJECT

public:
    explicit RawDataViewWidget(ConnectionModelManager *connectionManager, QObject *parent = nullptr);
    ~RawDataViewWidget() override;

    // Owned here until a layout takes it.
    QGroupBox *widget() const { return m_group; }
    QTextEdit *textEdit() const { return m_textEdit; }

    void setDebugMode(bool debugMode) override;
    void showRawText(const QString &text) override;

private:
    QPointer<QGroupBox> m_group;
    QTextEdit *m_textEdit; // child of m_group
};

} // namespace Orvand
