#include "outputpreviewwidget.h"

#include "textwhenshown.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QScrollBar>
#include <QTextEdit>

namespace Orvand {

OutputPreviewWidget::OutputPreviewWidget(DataModelConverterManager *converterManager, QObject *parent)
    : OutputPreview(converterManager, parent)
    , m_group(new QGroupBox(tr("Output Preview")))
    , m_textEdit(new QTextEdit(m_group))
    , m_text(new TextWhenShown(m_group, [this](const QString &text) { putText(text); }))
{
    m_textEdit->setAcceptRichText(false);
    // A tab typed into the preview would change nothing that is saved; the key moves on
    // to the next control, as everywhere else in the window.
    m_textEdit->setTabChangesFocus(true);
    m_textEdit->setLineWrapMode(QTextEdit::NoWrap);
    m_textEdit->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    auto *layout = new QGridLayout(m_group);
    layout->addWidget(m_textEdit);
}

OutputPreviewWidget::~OutputPreviewWidget()
{
    delete m_group.data();
}

QTextEdit *OutputPreviewWidget::textEdit() const
{
    m_text->applyPending();
    return m_textEdit;
}

void OutputPreviewWidget::showPreviewText(const QString &text)
{
    m_text->setText(text);
}

void OutputPreviewWidget::putText(const QString &text)
{
    // Plain text: an XML document must show its tags, not be read as markup. The text
    // is replaced twice a second, so the reader's scroll position is kept.
    QScrollBar *vertical = m_textEdit->verticalScrollBar();
    QScrollBar *horizontal = m_textEdit->horizontalScrollBar();
    const int top = vertical->value();
    const int left = horizontal->value();
    m_textEdit->setPlainText(text);
    vertical->setValue(top);
    horizontal->setValue(left);
}

} // namespace Orvand
