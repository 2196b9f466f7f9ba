/*
 * Shows the connection choices as check boxes and passes the user's clicks on to
 * ConnectionControl. A box's position in m_checkBoxes is the index used in both directions, by the
 * clicks going out and by the show methods coming in. Clicks are taken from clicked, which
 * setChecked does not emit, so a state set by the program never returns as a choice of the user.
 */
#include "connectioncontrolwidget.h"

#include "statusforwidgets.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace Orvand {

// The container is initialized before the other widgets because they take it as their parent.
ConnectionControlWidget::ConnectionControlWidget(ConnectionModelManager *connectionManager, QObject *parent)
    : ConnectionControl(connectionManager, parent)
    , m_container(new QWidget)
    , m_group(new QGroupBox(tr("Connection Type"), m_container))
    , m_checkBoxLayout(new QVBoxLayout(m_group))
    , m_resetButton(new QPushButton(tr("Reset connections"), m_container))
    , m_searchButton(new QPushButton(tr("Search for devices"), m_container))
    , m_findAutomatically(new QCheckBox(tr("Find devices automatically"), m_container))
{
    m_checkBoxLayout->setAlignment(Qt::AlignTop);
    auto *buttons = new QVBoxLayout;
    buttons->setAlignment(Qt::AlignTop);
    buttons->addWidget(m_resetButton);
    buttons->addWidget(m_searchButton);
    buttons->addWidget(m_findAutomatically);
    m_findAutomatically->setToolTip(tr("Lists devices that are plugged in or come into reach and drops "
                                       "those that go, without a search"));
    m_findAutomatically->setChecked(findsDevicesAutomatically());
    auto *layout = new QHBoxLayout(m_container);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_group, 1);
    layout->addLayout(buttons);

    connect(m_resetButton, &QPushButton::clicked, this, &ConnectionControl::onResetButtonClicked);
    connect(m_searchButton, &QPushButton::clicked, this, &ConnectionControl::onSearchButtonClicked);
    connect(m_findAutomatically, &QCheckBox::clicked, this, &ConnectionControl::setFindDevicesAutomatically);
    // Comes last, as filling the group needs the layout and the buttons made above. The base
    // constructor could not do it: the overrides of this class are not reachable from there.
    showConnections();
}

ConnectionControlWidget::~ConnectionControlWidget()
{
    // The guarded pointer is null if a parent widget has already deleted the container, and
    // deleting null does nothing. Otherwise the group, buttons and boxes go with it.
    delete m_container.data();
}

bool ConnectionControlWidget::isConnectionChosen(int index) const
{
    // An index out of range counts as not chosen: with three boxes, index 3 gives false without
    // touching the list.
    return index >= 0 && index < m_checkBoxes.size() && m_checkBoxes.at(index)->isChecked();
}

void ConnectionControlWidget::setBusy(bool busy)
{
    // Qt stacks override cursors, so each true needs its own false: after two calls with true and
    // one with false the busy cursor is still shown.
    if (busy)
        QGuiApplication::setOverrideCursor(QCursor(Qt::BusyCursor));
    else
        QGuiApplication::restoreOverrideCursor();
}

void ConnectionControlWidget::onConnectionButtonClicked(int index)
{
    // The box has already changed when clicked arrives, so this reads the new state.
    applyChoice(index, isConnectionChosen(index));
}

void ConnectionControlWidget::showConnectionNames(const QStringList &names)
{
    // The old boxes take their status, hint and check mark with them; these have to be shown again
    // for the new ones. The list is cleared at once, as its pointers are now dangling.
    qDeleteAll(m_checkBoxes);
    m_checkBoxes.clear();
    for (int index = 0; index < names.size(); ++index) {
        auto *checkBox = new StatusCheckBox(names.at(index), m_group);
        m_checkBoxLayout->addWidget(checkBox, 0, Qt::AlignLeft);
        // The index is captured by value, since the loop variable is gone by the time of a click.
        // The connection ends with its box.
        connect(checkBox, &QCheckBox::clicked, this, [this, index] { onConnectionButtonClicked(index); });
        m_checkBoxes.append(checkBox);
    }
    orderForKeyboard();
}

void ConnectionControlWidget::orderForKeyboard()
{
    // The check boxes are made after the buttons; Tab goes through them first, as the
    // group stands left of the buttons. Qt keeps this order only among widgets of a
    // window: the main window asks again once the control is part of it.
    QWidget *previous = nullptr;
    // With boxes A and B the chain becomes A, B, reset, search, automatic. Without boxes it starts
    // at the reset button.
    for (StatusCheckBox *checkBox : qAsConst(m_checkBoxes)) {
        if (previous)
            QWidget::setTabOrder(previous, checkBox);
        previous = checkBox;
    }
    if (previous)
        QWidget::setTabOrder(previous, m_resetButton);
    QWidget::setTabOrder(m_resetButton, m_searchButton);
    QWidget::setTabOrder(m_searchButton, m_findAutomatically);
}

void ConnectionControlWidget::showConnectionStatus(int index, int status)
{
    // A status for an index without a box is ignored.
    if (index >= 0 && index < m_checkBoxes.size())
        m_checkBoxes.at(index)->setStatus(status);
}

void ConnectionControlWidget::showConnectionHint(int index, const QString &hint)
{
    if (index >= 0 && index < m_checkBoxes.size())
        m_checkBoxes.at(index)->setToolTip(hint);
}

void ConnectionControlWidget::showFindDevicesAutomatically(bool on)
{
    m_findAutomatically->setChecked(on);
}

void ConnectionControlWidget::showConnectionChecked(int index, bool checked)
{
    // Only changes the display; applyChoice is not called.
    if (index >= 0 && index < m_checkBoxes.size())
        m_checkBoxes.at(index)->setChecked(checked);
}

} // namespace Orvand
