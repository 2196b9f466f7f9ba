#pragma once

#include "statusview.h"

#include <QGroupBox>
#include <QPointer>

class QTextEdit;

namespace Orvand {

// The "Status messages" group with the log.
class StatusViewWidget : public StatusView
{
    Q_OBJECT

public:
    explicit StatusViewWidget(ConnectionModelManager *connectionManager, QObject *parent = nullptr);
    ~StatusViewWidget() override;

    // Owned here until a layout takes it.
    QGroupBox *widget() const { return m_group; }
    QTextEdit *textEdit() const { return m_textEdit; }

    void appendLine(const QString &line) override;

private:
    QPointer<QGroupBox> m_group;
    QTextEdit *m_textEdit; // child of m_group
};

} // namespace Orvand
