#pragma once

#include <QSize>
#include <QTabWidget>

namespace Orvand {

// The window's pages, laid out anew only when that can change anything. A tab widget
// answers every layout request of a page (a value cell that grows, a data page's new
// title) by repainting itself whole, the page shown with every control on it, and by
// asking the window for a new layout: twice a second while a device is polled. While
// neither its own size hints nor those of its tab bar change, such a request moves
// nothing, and it is dropped.
class SteadyTabWidget : public QTabWidget
{
    Q_OBJECT

public:
    explicit SteadyTabWidget(QWidget *parent = nullptr);

protected:
    bool event(QEvent *event) override;

private:
    struct Hints
    {
        QSize size;
        QSize minimum;
        QSize barSize;
        QSize barMinimum;
        bool operator==(const Hints &other) const;
    };
    Hints currentHints() const;

    Hints m_laidOutFor;
    bool m_laidOut = false;
};

} // namespace Orvand
