#pragma once

#include "connectioncontrol.h"

#include <QList>
#include <QWidget>
#include <QPointer>

class QCheckBox;
class QGroupBox;
class QPushButton;
class QVBoxLayout;

namespace Orvand {

class StatusCheckBox;

// The "Connection Type" group with one check box per connection kind, beside the
// "Reset connections" and "Search for devices" buttons and the choice to find devices
// automatically.
class ConnectionControlWidget : public ConnectionControl
{
    Q_OBJECT

public:
    explicit ConnectionControlWidget(ConnectionModelManager *connectionManager, QObject *parent = nullptr);
    ~ConnectionControlWidget() override;

    // Owned here until a layout takes it.
    QWidget *widget() const { return m_container; }
    QList<StatusCheckBox *> checkBoxes() const { return m_checkBoxes; }
    QPushButton *resetButton() const { return m_resetButton; }
    QPushButton *searchButton() const { return m_searchButton; }
    QCheckBox *findAutomaticallyBox() const { return m_findAutomatically; }

    bool isConnectionChosen(int index) const override;
    void setBusy(bool busy) override;

public Q_SLOTS:
    void onConnectionButtonClicked(int index);

public:
    // Lets Tab go through the check boxes and then the buttons, as they are laid out.
    void orderForKeyboard();

protected:
    void showConnectionNames(const QStringList &names) override;
    void showConnectionStatus(int index, int status) override;
    void showConnectionChecked(int index, bool checked) override;
    void showConnectionHint(int index, const QString &hint) override;
    void showFindDevicesAutomatically(bool on) override;

private:
    QPointer<QWidget> m_container;
    QGroupBox *m_group;           // child of m_container
    QVBoxLayout *m_checkBoxLayout; // of m_group
    QPushButton *m_resetButton;   // child of m_container
    QPushButton *m_searchButton;  // child of m_container
    QCheckBox *m_findAutomatically; // child of m_container
    QList<StatusCheckBox *> m_checkBoxes;
};

} // namespace Orvand
