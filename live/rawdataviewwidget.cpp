#include "rawdataviewwidget.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QTextEdit>

namespace Orvand {

RawDataViewWidget::RawDataViewWidget(ConnectionModelManager *connectionManager, QObject *parent)
    : RawDataView(connectionManager, parent)
    , m_group(new QGroupBox(tr("Raw Data")))
    , m_textEdit(new QTextEdit(m_group))
{
    m_textEdit->setReadOnly(true);
    m_textEdit->setLineWrapMode(QTextEdit::NoWrap);
    m_textEdit->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    auto *layout = new QGridLayout(m_group);
    layout->addWidget(m_textEdit);
}

RawDataViewWidget::~RawDataViewWidget()
{
    delete m_group.data();
}

void RawDataViewWidget::setDebugMode(bool debugMode)
{
    m_group->setVisible(debugMode);
}

void RawDataViewWidget::showRawText(const QString &text)
{
    m_textEdit->setPlainText(text);
}

} // namespace Orvand
