/*
 * Shows raw text in a read-only, fixed-width box; each new text passes through a TextWhenShown
 * helper, which fills the box through the callback it gets in the constructor.
 */
#include "rawdataviewwidget.h"

#include "textwhenshown.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QTextEdit>

namespace Orvand {

RawDataViewWidget::RawDataViewWidget(ConnectionModelManager *connectionManager, QObject *parent)
    : RawDataView(connectionManager, parent)
    , m_group(new QGroupBox(tr("Raw Data")))
    , m_textEdit(new QTextEdit(m_group))
    , m_text(new TextWhenShown(m_group, [this](const QString &text) { m_textEdit->setPlainText(text); }))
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

QTextEdit *RawDataViewWidget::textEdit() const
{
    // The box may lag behind while the group is hidden, so a text still waiting is written before
    // the caller gets it.
    m_text->applyPending();
    return m_textEdit;
}

void RawDataViewWidget::showRawText(const QString &text)
{
    m_text->setText(text);
}

} // namespace Orvand
