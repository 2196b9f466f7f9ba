/*
 * Filters the tab widget's layout requests by comparing the current size hints with those of the
 * last request that was let through.
 */
#include "steadytabwidget.h"

#include <QEvent>
#include <QTabBar>

namespace Orvand {

SteadyTabWidget::SteadyTabWidget(QWidget *parent)
    : QTabWidget(parent)
{
}

bool SteadyTabWidget::Hints::operator==(const Hints &other) const
{
    return size == other.size && minimum == other.minimum && barSize == other.barSize
        && barMinimum == other.barMinimum;
}

SteadyTabWidget::Hints SteadyTabWidget::currentHints() const
{
    return Hints{sizeHint(), minimumSizeHint(), tabBar()->sizeHint(), tabBar()->minimumSizeHint()};
}

bool SteadyTabWidget::event(QEvent *event)
{
    if (event->type() == QEvent::LayoutRequest) {
        // The pages' own layouts are done by now; only the tab widget's would follow.
        const Hints hints = currentHints();
        // The flag lets the first request pass whatever the hints are. Returning true marks the
        // event as handled, so QTabWidget does not see it.
        if (m_laidOut && hints == m_laidOutFor)
            return true;
        m_laidOut = true;
        m_laidOutFor = hints;
    }
    return QTabWidget::event(event);
}

} // namespace Orvand
