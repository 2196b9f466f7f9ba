#include "statusviewwidget.h"

#include <QGridLayout>
#include <QGroupBox>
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
}

StatusViewWidget::~StatusViewWidget()
{
    delete m_group.data();
}

void StatusViewWidget::appendLine(const QString &line)
{
    // Device names and messages come from instruments; they are text, never markup.
    m_textEdit->append(line.toHtmlEscaped());
}

} // namespace Orvand
