#pragma once

#include "devicecontrol.h"

#include <QList>
#include <QGroupBox>
#include <QPointer>

class QGridLayout;

namespace Orvand {

class StatusPushButton;

// The "Devices found" group with one button per device in two columns.
class DeviceControlWidget : public DeviceControl
{
    Q_OBJECT

public:
    DeviceControlWidget(ConnectionModelManager *connectionManager, ConnectionControl *connectionControl,
                        QObject *parent = nullptr);
    ~DeviceControlWidget() override;

    static constexpr int columns = 2;

    // Owned here until a layout takes it.
    QGroupBox *widget() const { return m_group; }
    QList<StatusPushButton *> buttons() const { return m_buttons; }

    void setDeviceButtons(const SearchResultList &devices) override;
    void setDeviceButtonStatus(int index, int status) override;

private:
    QPointer<QGroupBox> m_group;
    QWidget *m_buttonArea; // scrolled within m_group
    QGridLayout *m_grid;   // of m_buttonArea
    QList<StatusPushButton *> m_buttons;
    SearchResultList m_shown; // behind m_buttons, in their order
};

} // namespace Orvand
