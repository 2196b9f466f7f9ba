#pragma once

#include <QCheckBox>
#include <QColor>
#include <QPushButton>
#include <QRadioButton>

namespace Orvand {

// Tints the lower part of a button with the colour of a control status (neutral
// paints nothing, success green, running yellow, failure red).
class StatusForWidgets
{
public:
    explicit StatusForWidgets(QWidget *widget);
    virtual ~StatusForWidgets();

    StatusForWidgets(const StatusForWidgets &) = delete;
    StatusForWidgets &operator=(const StatusForWidgets &) = delete;

    int status() const { return m_status; }
    // Repaints only when the status changes: connections report success twice a second.
    void setStatus(int status);

    static QColor statusColor(int status);

protected:
    // Called after the widget has painted itself.
    virtual void paintStatus();

private:
    QWidget *m_widget; // the decorated widget; not owned
    int m_status = 0;
};

class StatusPushButton : public QPushButton, public StatusForWidgets
{
    Q_OBJECT

public:
    explicit StatusPushButton(QWidget *parent = nullptr);
    explicit StatusPushButton(const QString &text, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

class StatusCheckBox : public QCheckBox, public StatusForWidgets
{
    Q_OBJECT

public:
    explicit StatusCheckBox(QWidget *parent = nullptr);
    explicit StatusCheckBox(const QString &text, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

class StatusRadioButton : public QRadioButton, public StatusForWidgets
{
    Q_OBJECT

public:
    explicit StatusRadioButton(QWidget *parent = nullptr);
    explicit StatusRadioButton(const QString &text, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace Orvand
