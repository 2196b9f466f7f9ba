#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QWidget;

namespace Orvand {

// Hands a text view its new texts only while the view can be seen. Answers arrive twice
// a second, and laying out a text that nobody sees costs more than all else an answer
// needs; a view on another page, or hidden, takes just the newest text once it is shown.
class TextWhenShown : public QObject
{
    Q_OBJECT

public:
    // show puts a text into the view; view owns this object.
    TextWhenShown(QWidget *view, std::function<void(const QString &)> show);

    void setText(const QString &text);
    // For whoever reads the view's text itself: the newest text is put in first.
    void applyPending();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_view; // the parent
    std::function<void(const QString &)> m_show;
    QString m_pending;
    bool m_hasPending = false;
};

} // namespace Orvand
