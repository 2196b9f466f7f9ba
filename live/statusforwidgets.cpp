/*
 * Gives three kinds of button a coloured tint for a status number. setStatus stores the number and
 * schedules a repaint; the button's paintEvent then lets Qt draw the control and calls paintStatus
 * to lay the tint on top. That order matters, since the control would otherwise cover the tint.
 */
#include "statusforwidgets.h"

#include "controlstatus.h"

#include <QLinearGradient>
#include <QPainter>

namespace Orvand {

StatusForWidgets::StatusForWidgets(QWidget *widget)
    : m_widget(widget)
{
}

StatusForWidgets::~StatusForWidgets() = default;

void StatusForWidgets::setStatus(int status)
{
    if (status == m_status)
        return;
    m_status = status;
    m_widget->update();
}

QColor StatusForWidgets::statusColor(int status)
{
    switch (status) {
    case StatusSuccess: return QColor(Qt::green);
    case StatusRunning: return QColor(Qt::yellow);
    case StatusFailure: return QColor(Qt::red);
    // Any other number ends here, and the whole gradient is then transparent.
    default: return QColor(Qt::transparent);
    }
}

void StatusForWidgets::paintStatus()
{
    const int width = m_widget->width();
    const int height = m_widget->height();
    // The tint begins at 70 % of the height and is strongest at the bottom: at a height of 30 it
    // runs from y = 21 to y = 29.
    QLinearGradient gradient(QPointF(0, 0.7 * height), QPointF(0, height - 1));
    gradient.setColorAt(0, QColor(Qt::transparent));
    gradient.setColorAt(1, statusColor(m_status));

    // Qt allows painting on a widget only during its paintEvent, so paintStatus must be called
    // from there.
    QPainter painter(m_widget);
    painter.setPen(QColor(Qt::transparent));
    painter.setBrush(gradient);
    painter.setOpacity(0.8);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.drawRoundedRect(QRectF(0, 0, width - 1, height - 1), 2, 2, Qt::AbsoluteSize);
}

StatusPushButton::StatusPushButton(QWidget *parent)
    : QPushButton(parent)
    , StatusForWidgets(this)
{
}

StatusPushButton::StatusPushButton(const QString &text, QWidget *parent)
    : QPushButton(text, parent)
    , StatusForWidgets(this)
{
}

void StatusPushButton::paintEvent(QPaintEvent *event)
{
    QPushButton::paintEvent(event);
    paintStatus();
}

StatusCheckBox::StatusCheckBox(QWidget *parent)
    : QCheckBox(parent)
    , StatusForWidgets(this)
{
}

StatusCheckBox::StatusCheckBox(const QString &text, QWidget *parent)
    : QCheckBox(text, parent)
    , StatusForWidgets(this)
{
}

void StatusCheckBox::paintEvent(QPaintEvent *event)
{
    QCheckBox::paintEvent(event);
    paintStatus();
}

StatusRadioButton::StatusRadioButton(QWidget *parent)
    : QRadioButton(parent)
    , StatusForWidgets(this)
{
}

StatusRadioButton::StatusRadioButton(const QString &text, QWidget *parent)
    : QRadioButton(text, parent)
    , StatusForWidgets(this)
{
}

void StatusRadioButton::paintEvent(QPaintEvent *event)
{
    QRadioButton::paintEvent(event);
    paintStatus();
}

} // namespace Orvand
