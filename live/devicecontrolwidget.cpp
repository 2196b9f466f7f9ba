#include "devicecontrolwidget.h"

#include "controlstatus.h"
#include "statusforwidgets.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace Orvand {

namespace {

// As wide as its buttons need, so that nothing is cut at the side until the list is
// long enough for a scroll bar; the few pixels the bar takes may then scroll sideways,
// which keeps the window within a 640 pixel wide screen.
class DeviceScrollArea : public QScrollArea
{
public:
    using QScrollArea::QScrollArea;

    QSize minimumSizeHint() const override
    {
        QSize hint = QScrollArea::minimumSizeHint();
        if (widget())
            hint.setWidth(widget()->minimumSizeHint().width() + 2 * frameWidth());
        return hint;
    }
};

} // namespace

DeviceControlWidget::DeviceControlWidget(ConnectionModelManager *connectionManager,
                                         ConnectionControl *connectionControl, QObject *parent)
    : DeviceControl(connectionManager, connectionControl, parent)
    , m_group(new QGroupBox(tr("Devices found")))
    , m_buttonArea(new QWidget)
    , m_grid(new QGridLayout(m_buttonArea))
{
    // Devices keep coming while the window is open, and a port-rich computer lists many:
    // the list scrolls, so that it never makes the window taller than a small screen.
    auto *scrollArea = new DeviceScrollArea(m_group);
    scrollArea->setFrameShape(QFrame::NoFrame);
    scrollArea->setWidgetResizable(true);
    // Tab goes from device to device; the area itself is no stop on the way.
    scrollArea->setFocusPolicy(Qt::NoFocus);
    scrollArea->setWidget(m_buttonArea);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setAlignment(Qt::AlignTop);
    auto *groupLayout = new QVBoxLayout(m_group);
    // The scroll bar takes the group's right margin, so that the list is hardly wider
    // than its buttons.
    QMargins margins = groupLayout->contentsMargins();
    margins.setRight(0);
    groupLayout->setContentsMargins(margins);
    groupLayout->addWidget(scrollArea);
    showCachedDevices();
}

DeviceControlWidget::~DeviceControlWidget()
{
    delete m_group.data();
}

void DeviceControlWidget::setDeviceButtons(const SearchResultList &devices)
{
    // Buttons are reused by place rather than made anew, so that the one that has the
    // keyboard focus keeps it; a device that moved up (one before it went) takes its
    // focus along.
    int focused = -1;
    for (int index = 0; index < m_buttons.size(); ++index) {
        if (m_buttons.at(index)->hasFocus())
            focused = index;
    }
    int focusTo = focused;
    if (focused >= 0) {
        for (int index = 0; index < devices.size(); ++index) {
            if (isSameDevice(m_shown.at(focused), devices.at(index)))
                focusTo = index;
        }
    }
    while (m_buttons.size() > devices.size())
        delete m_buttons.takeLast();
    for (int index = m_buttons.size(); index < devices.size(); ++index) {
        auto *button = new StatusPushButton(m_buttonArea);
        m_grid->addWidget(button, index / columns, index % columns);
        connect(button, &QPushButton::clicked, this, [this, index] { onDeviceButtonClicked(index); });
        m_buttons.append(button);
    }
    for (int index = 0; index < devices.size(); ++index) {
        const SearchResult &device = devices.at(index);
        const QString connectionName = device.connection ? device.connection->name() : QString();
        m_buttons.at(index)->setText(
            QStringLiteral("%1\r\n%2\r\n%3").arg(device.name, device.serialNumber, connectionName));
        m_buttons.at(index)->setStatus(StatusNeutral);
    }
    m_shown = devices;
    if (focused >= 0 && !m_buttons.isEmpty())
        m_buttons.at(std::min(focusTo, int(m_buttons.size()) - 1))->setFocus(Qt::OtherFocusReason);
    // Buttons made while the window is shown would join the Tab chain at its very end,
    // behind every other page; they belong where their group stands, row by row. Qt
    // orders only widgets that take the focus, the group box for this moment too.
    m_group->setFocusPolicy(Qt::TabFocus);
    QWidget *previous = m_group;
    for (StatusPushButton *button : qAsConst(m_buttons)) {
        QWidget::setTabOrder(previous, button);
        previous = button;
    }
    m_group->setFocusPolicy(Qt::NoFocus);
}

void DeviceControlWidget::setDeviceButtonStatus(int index, int status)
{
    if (index >= 0 && index < m_buttons.size())
        m_buttons.at(index)->setStatus(status);
}

} // namespace Orvand
