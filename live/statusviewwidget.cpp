#include "statusviewwidget.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QScrollBar>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace Orvand {

StatusViewWidget::StatusViewWidget(ConnectionModelManager *connectionManager, QObject *parent)
    : StatusView(connectionManager, parent)
    , m_group(new QGroupBox(tr("Status messages")))
    , m_textEdit(new QPlainTextEdit(m_group))
{
    // A plain text log lays out only the lines in sight and scrolls line by line, so
    // the scroll bar always stands for what is shown; a rich text document is laid out
    // in the background bit by bit, its scroll bar lagging behind a growing log.
    m_textEdit->setReadOnly(true);
    auto *layout = new QGridLayout(m_group);
    layout->addWidget(m_textEdit);
    QScrollBar *scrollBar = m_textEdit->verticalScrollBar();
    connect(scrollBar, &QScrollBar::valueChanged, this, &StatusViewWidget::noteWhetherAtEnd);
    m_textEdit->installEventFilter(this);
    connect(scrollBar, &QScrollBar::rangeChanged, this, &StatusViewWidget::onScrollRangeChanged);
}

StatusViewWidget::~StatusViewWidget()
{
    delete m_group.data();
}

void StatusViewWidget::appendLine(const QString &line)
{
    // Not appendPlainText: that scrolls to the end of its own accord whenever the last
    // line was near the bottom, also for a user who has just scrolled up.
    noteWhetherAtEnd();
    QTextCursor end(m_textEdit->document());
    end.movePosition(QTextCursor::End);
    if (!m_textEdit->document()->isEmpty())
        end.insertBlock();
    end.insertText(line);
    if (m_following)
        m_textEdit->verticalScrollBar()->setValue(m_textEdit->verticalScrollBar()->maximum());
}

void StatusViewWidget::replaceLastLine(const QString &line)
{
    noteWhetherAtEnd();
    QTextCursor last(m_textEdit->document()->lastBlock());
    last.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    last.insertText(line);
    if (m_following)
        m_textEdit->verticalScrollBar()->setValue(m_textEdit->verticalScrollBar()->maximum());
}

void StatusViewWidget::noteWhetherAtEnd()
{
    // A hidden log is laid out anew when it is shown again (a narrower window wraps its
    // lines anew), so whether it sits at its end is only known while it is shown: where
    // the user left it then decides whether it follows. Paging with the keyboard moves
    // the scroll bar without a word, so this is asked again before every new line and
    // as the log is hidden.
    if (m_textEdit->isVisible())
        m_following = m_textEdit->verticalScrollBar()->value() >= m_textEdit->verticalScrollBar()->maximum();
}

bool StatusViewWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_textEdit && event->type() == QEvent::Hide)
        noteWhetherAtEnd();
    return StatusView::eventFilter(watched, event);
}

void StatusViewWidget::onScrollRangeChanged(int, int maximum)
{
    if (m_following)
        m_textEdit->verticalScrollBar()->setValue(maximum);
}

} // namespace Orvand
