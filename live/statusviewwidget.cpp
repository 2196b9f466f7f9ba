#include "statusviewwidget.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextEdit>

namespace Orvand {

StatusViewWidget::StatusViewWidget(ConnectionModelManager *connectionManager, QObject *parent)
    : StatusView(connectionManager, parent)
    , m_group(new QGroupBox(tr("Status messages")))
    , m_textEdit(new QTextEdit(m_group))
{
    m_textEdit->setReadOnly(true);
    auto *layout = new QGridLayout(m_group);
    layout->addWidget(m_textEdit);
    QScrollBar *scrollBar = m_textEdit->verticalScrollBar();
    connect(scrollBar, &QScrollBar::valueChanged, this, &StatusViewWidget::onScrolled);
    connect(scrollBar, &QScrollBar::rangeChanged, this, &StatusViewWidget::onScrollRangeChanged);
}

StatusViewWidget::~StatusViewWidget()
{
    delete m_group.data();
}

void StatusViewWidget::appendLine(const QString &line)
{
    // Device names and messages come from instruments; they are text, never markup.
    m_textEdit->append(line.toHtmlEscaped());
    if (m_following)
        m_textEdit->verticalScrollBar()->setValue(m_textEdit->verticalScrollBar()->maximum());
}

void StatusViewWidget::replaceLastLine(const QString &line)
{
    if (m_textEdit->document()->blockCount() <= 1) {
        m_textEdit->clear();
    } else {
        QTextCursor cursor(m_textEdit->document());
        cursor.movePosition(QTextCursor::End);
        // The selection takes the separator before the block along, so append() below
        // makes the line a block of its own again.
        cursor.select(QTextCursor::BlockUnderCursor);
        cursor.removeSelectedText();
    }
    m_textEdit->append(line.toHtmlEscaped());
    if (m_following)
        m_textEdit->verticalScrollBar()->setValue(m_textEdit->verticalScrollBar()->maximum());
}

void StatusViewWidget::onScrolled(int value)
{
    // A hidden log is laid out anew when it is shown again (a narrower window wraps its
    // lines anew), so whether it sits at its end is only known while it is shown: where
    // the user left it then decides whether it follows.
    if (m_textEdit->isVisible())
        m_following = value >= m_textEdit->verticalScrollBar()->maximum();
}

void StatusViewWidget::onScrollRangeChanged(int, int maximum)
{
    if (m_following)
        m_textEdit->verticalScrollBar()->setValue(maximum);
}

} // namespace Orvand
