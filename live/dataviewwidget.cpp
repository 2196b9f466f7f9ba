#include "dataviewwidget.h"

#include "vocabulary.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QToolBox>
#include <QVBoxLayout>

namespace Orvand {

SingleDataWidget::SingleDataWidget(QWidget *parent)
    : QGroupBox(parent)
    , m_label(new QLabel(this))
{
    m_label->setTextFormat(Qt::RichText);
    // A value with its unit ("1373 mg/kWh", "Orvand GmbH") is wider than a third of
    // the smallest window: it goes on two lines rather than being cut on the right.
    m_label->setWordWrap(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
}

void SingleDataWidget::showItem(const Telvix::DataItem &item)
{
    if (m_showsItem && item.name == m_name && item.value == m_value && item.unit == m_unit)
        return;
    m_showsItem = true;
    m_name = item.name;
    m_value = item.value;
    m_unit = item.unit;
    setTitle(item.name);
    Telvix::DataItem shown = item;
    shown.value = brokenLongWords(item.value);
    m_label->setText(DataView::cellRichText(shown).replace(QLatin1Char('\n'), QLatin1String("<br>")));
    // The whole cell in words, for a title or value that a narrow window cuts.
    const QString unit = Telvix::unitText(item.unit);
    setToolTip(tr("%1: %2%3").arg(item.name, item.value,
                                  unit.isEmpty() ? QString() : QLatin1Char(' ') + unit));
}

QString SingleDataWidget::brokenLongWords(const QString &value)
{
    // Long words (factory ids) go on two or more even lines rather than push the third
    // column out of a narrow window: wrapping breaks lines between words only.
    QStringList words = value.split(QLatin1Char(' '));
    for (QString &word : words) {
        const int lines = (word.size() + longWord - 1) / longWord;
        if (lines < 2)
            continue;
        const int perLine = (word.size() + lines - 1) / lines;
        QStringList pieces;
        for (int start = 0; start < word.size(); start += perLine)
            pieces.append(word.mid(start, perLine));
        word = pieces.join(QLatin1Char('\n'));
    }
    return words.join(QLatin1Char(' '));
}

DataCellArea::DataCellArea(QWidget *parent)
    : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    auto *inner = new QWidget(this);
    // The cells stand at the top through a stretch below them: a top-aligned grid
    // would take the height its rows need at their widest, and cut the values that
    // a narrow window wraps.
    auto *column = new QVBoxLayout(inner);
    m_grid = new QGridLayout;
    column->addLayout(m_grid);
    column->addStretch(1);
    for (int gridColumn = 0; gridColumn < columns; ++gridColumn)
        m_grid->setColumnStretch(gridColumn, 1);
    setWidget(inner);
}

void DataCellArea::setItems(const QList<Telvix::DataItem> &items)
{
    QWidget *inner = widget();
    // Each cell shown would lay out the whole grid at once, with every cell's rich text
    // measured anew: the grid is laid out once, after all cells are in place.
    int shownCells = 0;
    for (const SingleDataWidget *cell : qAsConst(m_cells))
        shownCells += cell->isHidden() ? 0 : 1;
    QLayout *cellsLayout = inner->layout();
    const bool cellsComeAndGo = shownCells != items.size();
    if (cellsComeAndGo)
        cellsLayout->setEnabled(false);
    for (int position = m_cells.size(); position < items.size(); ++position) {
        auto *cell = new SingleDataWidget(inner);
        m_grid->addWidget(cell, position / columns, position % columns);
        m_cells.append(cell);
    }
    for (int position = items.size(); position < m_cells.size(); ++position)
        m_cells.at(position)->hide();
    for (int position = 0; position < items.size(); ++position) {
        m_cells.at(position)->showItem(items.at(position));
        m_cells.at(position)->show();
    }
    if (cellsComeAndGo) {
        cellsLayout->setEnabled(true);
        cellsLayout->invalidate();
    }
    // The cells emptied keep their places for the same items to come back.
    if (items.isEmpty())
        return;
    m_itemIds.resize(items.size());
    for (int position = 0; position < items.size(); ++position)
        m_itemIds[position] = items.at(position).id;
}

bool DataCellArea::holdsItemsOf(const QList<Telvix::DataItem> &items) const
{
    if (items.size() != m_itemIds.size())
        return false;
    for (int position = 0; position < items.size(); ++position) {
        if (items.at(position).id != m_itemIds.at(position))
            return false;
    }
    return true;
}

void DataCellArea::focusInEvent(QFocusEvent *event)
{
    setFrameStyle(QFrame::Box | QFrame::Plain);
    QScrollArea::focusInEvent(event);
}

void DataCellArea::focusOutEvent(QFocusEvent *event)
{
    setFrameStyle(QFrame::NoFrame);
    QScrollArea::focusOutEvent(event);
}

DataGroupWidget::DataGroupWidget(QWidget *parent)
    : QWidget(parent)
    , m_noDataLabel(new QLabel(tr("No data"), this))
{
    m_noDataLabel->setAlignment(Qt::AlignCenter);
    m_areas.append(new DataCellArea(this));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_noDataLabel);
    layout->addWidget(m_areas.first());
    m_areas.first()->hide();
}

void DataGroupWidget::setItems(const QList<Telvix::DataItem> &items)
{
    DataCellArea *area = areaFor(items);
    // Filled while hidden, another program's cells are laid out once, when shown.
    area->setItems(items);
    if (area != m_areas.first() && !items.isEmpty())
        showInstead(area);
    m_areas.first()->setVisible(!items.isEmpty());
    m_noDataLabel->setVisible(items.isEmpty());
}

DataCellArea *DataGroupWidget::areaFor(const QList<Telvix::DataItem> &items)
{
    if (items.isEmpty())
        return m_areas.first();
    for (DataCellArea *area : qAsConst(m_areas)) {
        if (area->holdsItemsOf(items))
            return area;
    }
    // The page's first cells go where "No data" stood, in the area made with the page.
    if (m_areas.first()->cells().isEmpty())
        return m_areas.first();
    if (m_areas.size() < keptAreas) {
        auto *area = new DataCellArea(this);
        area->hide();
        layout()->addWidget(area);
        m_areas.append(area);
        return area;
    }
    return m_areas.last(); // the one shown longest ago
}

void DataGroupWidget::showInstead(DataCellArea *area)
{
    DataCellArea *shown = m_areas.first();
    m_areas.move(m_areas.indexOf(area), 0);
    // Right behind the cells hidden in the Tab chain, the cells shown take the keyboard
    // focus from them.
    QWidget::setTabOrder(shown, area);
    if (shown->isHidden())
        return;
    // In the place of the cells shown, without the page being laid out in between with
    // both shown.
    layout()->setEnabled(false);
    area->setGeometry(shown->geometry());
    area->show();
    shown->hide();
    layout()->setEnabled(true);
}

void DataGroupWidget::setCellsEnabled(bool enabled)
{
    for (DataCellArea *area : qAsConst(m_areas)) {
        const QList<SingleDataWidget *> cells = area->cells();
        for (SingleDataWidget *cell : cells)
            cell->setEnabled(enabled);
    }
}

DataViewWidget::DataViewWidget(StructuredDataModel *dataModel, QObject *parent)
    : DataView(dataModel, parent)
    , m_toolBox(new QToolBox)
{
    setPageCount(1);
    connect(m_toolBox, &QToolBox::currentChanged, this, &DataViewWidget::onCurrentChanged);
    m_toolBox->installEventFilter(this);
}

QToolBox *DataViewWidget::widget()
{
    applyDueUpdate();
    return m_toolBox;
}

QList<DataGroupWidget *> DataViewWidget::pages()
{
    applyDueUpdate();
    return m_pages;
}

void DataViewWidget::onDataChanged()
{
    // Without a window the view is taken as seen.
    m_updateDue = m_toolBox->window()->isVisible() && !m_toolBox->isVisible();
    if (m_updateDue)
        return;
    DataView::onDataChanged();
    settleLayout();
}

void DataViewWidget::settleLayout()
{
    // Cells whose values grew or shrank, and their grid, are laid out one after the
    // other, each by a request of its own: the window would be painted in between and
    // once more when the grid has settled. Laid out now, the new values are painted
    // once, where they end up.
    if (!m_toolBox->isVisible())
        return;
    // Laying out a widget asks its parent for the next round (requests made meanwhile
    // wait for it): one round for each widget from a cell's value up to the window.
    int rounds = 4; // the value, its cell, the grid's widget, the scroll area's viewport
    for (const QWidget *widget = m_pages.first()->scrollArea(); widget; widget = widget->parentWidget())
        ++rounds;
    for (int round = 0; round < rounds; ++round)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

void DataViewWidget::applyDueUpdate()
{
    if (!m_updateDue)
        return;
    m_updateDue = false;
    DataView::onDataChanged();
    settleLayout();
}

void DataViewWidget::onCurrentChanged(int page)
{
    if (!m_changingPages)
        onPageOpenedByUser(page);
}

void DataViewWidget::setOpenPage(int page)
{
    const QScopedValueRollback<bool> changing(m_changingPages, true);
    if (page >= 0 && page < m_pages.size())
        m_toolBox->setCurrentIndex(page);
}

bool DataViewWidget::eventFilter(QObject *watched, QEvent *event)
{
    // Sent before the view is painted, so that it never shows old values. The type comes
    // first: while the sections are being destroyed they are no QToolBox any more, and
    // reading the pointer to them would then be undefined.
    if (event->type() == QEvent::Show && watched == m_toolBox)
        applyDueUpdate();
    // A section header does not show that it has the focus: its title is underlined then.
    const bool focusIn = event->type() == QEvent::FocusIn;
    if (focusIn || event->type() == QEvent::FocusOut) {
        if (auto *header = qobject_cast<QAbstractButton *>(watched)) {
            QFont font = header->font();
            font.setUnderline(focusIn);
            header->setFont(font);
        }
    }
    return DataView::eventFilter(watched, event);
}

DataViewWidget::~DataViewWidget()
{
    delete m_toolBox.data();
}

int DataViewWidget::pageCount() const
{
    return m_pages.size();
}

void DataViewWidget::setPageCount(int count)
{
    const QScopedValueRollback<bool> changing(m_changingPages, true);
    count = qMax(count, 1);
    while (m_pages.size() < count) {
        auto *page = new DataGroupWidget;
        m_toolBox->addItem(page, QString());
        m_pages.append(page);
    }
    while (m_pages.size() > count) {
        DataGroupWidget *page = m_pages.takeLast();
        m_toolBox->removeItem(m_toolBox->indexOf(page));
        delete page;
    }
    for (int page = 0; page < m_pages.size(); ++page) {
        setPageTitle(page, QString());
        setPageData(page, {});
    }
    makeSectionsReachableByKeyboard();
}

void DataViewWidget::makeSectionsReachableByKeyboard()
{
    // The tool box keeps its section headers out of the Tab chain: the measured values
    // could be opened with the mouse only. Each header takes the focus and opens its
    // section with the space key, its cells follow it in the chain. Sections added
    // while the window is shown would join the chain at its very end, behind every
    // other page, so the chain is laid anew. The tool box's own scroll areas never
    // scroll (the pages scroll themselves) and stay out of the chain.
    const QList<QAbstractButton *> headers =
        m_toolBox->findChildren<QAbstractButton *>(QString(), Qt::FindDirectChildrenOnly);
    const QList<QScrollArea *> frames = m_toolBox->findChildren<QScrollArea *>(QString(), Qt::FindDirectChildrenOnly);
    for (QScrollArea *frame : frames)
        frame->setFocusPolicy(Qt::NoFocus);
    // The first header was made with the tool box and stands where it belongs.
    QWidget *previous = nullptr;
    for (int page = 0; page < m_pages.size() && page < headers.size(); ++page) {
        QAbstractButton *header = headers.at(page);
        // A click opens the section without leaving the header marked as focused.
        header->setFocusPolicy(Qt::TabFocus);
        header->installEventFilter(this);
        if (previous)
            QWidget::setTabOrder(previous, header);
        QWidget::setTabOrder(header, m_pages.at(page)->scrollArea());
        previous = m_pages.at(page)->scrollArea();
    }
}

void DataViewWidget::setPageTitle(int page, const QString &title)
{
    if (page >= 0 && page < m_pages.size())
        m_toolBox->setItemText(page, title);
}

void DataViewWidget::setPageData(int page, const QList<Telvix::DataItem> &items)
{
    if (page >= 0 && page < m_pages.size())
        m_pages.at(page)->setItems(items);
}

void DataViewWidget::setPagesCurrent(bool current)
{
    // Greyed cells, while the pages still scroll and take the focus.
    for (DataGroupWidget *page : qAsConst(m_pages))
        page->setCellsEnabled(current);
}

} // namespace Orvand
