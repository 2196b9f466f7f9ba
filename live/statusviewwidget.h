#pragma once

#include "statusview.h"

#include <QGroupBox>
#include <QPointer>

class QPlainTextEdit;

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
    QPlainTextEdit *textEdit() const { return m_textEdit; }

    void appendLine(const QString &line) override;
    void replaceLastLine(const QString &line) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void noteWhetherAtEnd();
    void onScrollRangeChanged(int minimum, int maximum);

    QPointer<QGroupBox> m_group;
    QPlainTextEdit *m_textEdit; // child of m_group
    // New lines scroll into view: the log was at its end when the user last saw it.
    bool m_following = true;
};

} // namespace Orvand
