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

DataCellGrid::DataCellGrid(QWidget *parent)
    : QWidget(parent)
    , m_grid(new QGridLayout(this))
{
    // Set in the page's margins, as a grid of its own would be.
    m_grid->setContentsMargins(0, 0, 0, 0);
    for (int gridColumn = 0; gridColumn < columns; ++gridColumn)
        m_grid->setColumnStretch(gridColumn, 1);
}

void DataCellGrid::setItems(const QList<Telvix::DataItem> &items)
{
    // Each cell shown would lay out the whole grid at once, with every cell's rich text
    // measured anew: the grid is laid out once, after all cells are in place.
    int shownCells = 0;
    for (const SingleDataWidget *cell : qAsConst(m_cells))
        shownCells += cell->isHidden() ? 0 : 1;
    const bool cellsComeAndGo = shownCells != items.size();
    if (cellsComeAndGo)
        m_grid->setEnabled(false);
    for (int position = m_cells.size(); position < items.size(); ++position) {
        auto *cell = new SingleDataWidget(this);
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
        m_grid->setEnabled(true);
        m_grid->invalidate();
    }
    // The cells emptied keep their places for the same items to come back.
    if (items.isEmpty())
        return;
    m_itemIds.resize(items.size());
    for (int position = 0; position < items.size(); ++position)
        m_itemIds[position] = items.at(position).id;
}

bool DataCellGrid::holdsItemsOf(const QList<Telvix::DataItem> &items) const
{
    if (items.size() != m_itemIds.size())
        return false;
    for (int position = 0; position < items.size(); ++position) {
        if (items.at(position).id != m_itemIds.at(position))
            return false;
    }
    return true;
}

DataGroupWidget::DataGroupWidget(QWidget *parent)
    : QWidget(parent)
    , m_noDataLabel(new QLabel(tr("No data"), this))
    , m_scrollArea(new QScrollArea(this))
{
    m_noDataLabel->setAlignment(Qt::AlignCenter);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->setWidgetResizable(true);
    auto *inner = new QWidget(m_scrollArea);
    // The cells stand at the top through a stretch below them: a top-aligned grid
    // would take the height its rows need at their widest, and cut the values that
    // a narrow window wraps.
    m_column = new QVBoxLayout(inner);
    m_grids.append(new DataCellGrid(inner));
    m_column->addWidget(m_grids.first());
    m_column->addStretch(1);
    m_scrollArea->setWidget(inner);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_noDataLabel);
    layout->addWidget(m_scrollArea);
    m_scrollArea->hide();
}

void DataGroupWidget::setItems(const QList<Telvix::DataItem> &items)
{
    DataCellGrid *grid = gridFor(items);
    if (grid == m_grids.first()) {
        grid->setItems(items);
    } else {
        // Another program: its grid, filled while hidden, is laid out once when shown;
        // unchanged, it keeps the geometry it had and only its changed cells are laid
        // out again.
        m_grids.first()->hide();
        grid->setItems(items);
        m_grids.move(m_grids.indexOf(grid), 0);
        grid->show();
    }
    m_scrollArea->setVisible(!items.isEmpty());
    m_noDataLabel->setVisible(items.isEmpty());
}

DataCellGrid *DataGroupWidget::gridFor(const QList<Telvix::DataItem> &items)
{
    if (items.isEmpty())
        return m_grids.first();
    for (DataCellGrid *grid : qAsConst(m_grids)) {
        if (grid->holdsItemsOf(items))
            return grid;
    }
    if (m_grids.first()->cells().isEmpty())
        return m_grids.first();
    if (m_grids.size() < keptGrids) {
        auto *grid = new DataCellGrid(m_scrollArea->widget());
        grid->hide();
        m_column->insertWidget(m_grids.size(), grid);
        m_grids.append(grid);
        return grid;
    }
    return m_grids.last(); // the one shown longest ago
}

void DataGroupWidget::setCellsEnabled(bool enabled)
{
    for (DataCellGrid *grid : qAsConst(m_grids)) {
        const QList<SingleDataWidget *> cells = grid->cells();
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
    int rounds = 5; // the value, its cell, its grid, the grids' widget, the scroll area's viewport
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
    // Neither a section header nor a frameless scroll area shows that it has the focus:
    // the header's title is underlined then, the cells get a frame.
    const bool focusIn = event->type() == QEvent::FocusIn;
    if (focusIn || event->type() == QEvent::FocusOut) {
        if (auto *header = qobject_cast<QAbstractButton *>(watched)) {
            QFont font = header->font();
            font.setUnderline(focusIn);
            header->setFont(font);
        } else if (auto *cells = qobject_cast<QScrollArea *>(watched)) {
            cells->setFrameStyle(focusIn ? QFrame::Box | QFrame::Plain : QFrame::NoFrame);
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
        m_pages.at(page)->scrollArea()->installEventFilter(this);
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
