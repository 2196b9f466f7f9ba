#include "textwhenshown.h"

#include <QEvent>
#include <QWidget>

namespace Orvand {

TextWhenShown::TextWhenShown(QWidget *view, std::function<void(const QString &)> show)
    : QObject(view)
    , m_view(view)
    , m_show(std::move(show))
{
    m_view->installEventFilter(this);
}

void TextWhenShown::setText(const QString &text)
{
    m_pending = text;
    m_hasPending = true;
    if (m_view->isVisible())
        applyPending();
}

void TextWhenShown::applyPending()
{
    if (!m_hasPending)
        return;
    m_hasPending = false;
    m_show(m_pending);
    m_pending.clear();
}

bool TextWhenShown::eventFilter(QObject *watched, QEvent *event)
{
    // Sent before the view is painted, so that it never shows an old text.
    if (watched == m_view && event->type() == QEvent::Show)
        applyPending();
    return QObject::eventFilter(watched, event);
}

} // namespace Orvand
