#pragma once

#include "dataview.h"

#include <QGroupBox>
#include <QList>
#include <QPointer>
#include <QScrollArea>
#include <QToolBox>
#include <QVector>
#include <QWidget>

class QGridLayout;
class QLabel;


namespace Orvand {

// One value cell: the item's name as title, value and unit in large type.
class SingleDataWidget : public QGroupBox
{
    Q_OBJECT

public:
    // Longer words of a value are shown on several lines.
    static constexpr int longWord = 12;

    explicit SingleDataWidget(QWidget *parent = nullptr);

    void showItem(const Telvix::DataItem &item);
    QLabel *label() const { return m_label; }
    // value with a line feed where a long word is broken.
    static QString brokenLongWords(const QString &value);

private:
    QLabel *m_label;
    // What the cell shows: an answer mostly repeats most values of the one before.
    QString m_name;
    QString m_value;
    Telvix::MeasurementUnit m_unit = Telvix::UnitUnknown;
    bool m_showsItem = false;
};

// The value cells of one measurement program in three columns, scrolled on their own.
// An instrument sends the same items in the same order with every answer of a program:
// kept for it, the cells, their scroll bar and position stay as they were laid out.
class DataCellArea : public QScrollArea
{
    Q_OBJECT

public:
    static constexpr int columns = 3;

    explicit DataCellArea(QWidget *parent = nullptr);

    // Reuses the cells it has; cells beyond the items are hidden, not deleted.
    void setItems(const QList<Telvix::DataItem> &items);
    // True when it was last filled with the same items in the same order.
    bool holdsItemsOf(const QList<Telvix::DataItem> &items) const;
    QList<SingleDataWidget *> cells() const { return m_cells; }

protected:
    // A frameless scroll area does not show that it has the focus: the cells get a
    // frame then.
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    QGridLayout *m_grid;
    QList<SingleDataWidget *> m_cells;
    QVector<int> m_itemIds; // of the items it was last filled with
};

// One page of the data view: the cells in three columns, or "No data".
class DataGroupWidget : public QWidget
{
    Q_OBJECT

public:
    // Cells kept for the programs seen last: an instrument switching between its
    // programs finds each one's cells as it left them.
    static constexpr int keptAreas = 4;

    explicit DataGroupWidget(QWidget *parent = nullptr);

    void setItems(const QList<Telvix::DataItem> &items);
    // The cells of the items shown; cells beyond them are hidden.
    QList<SingleDataWidget *> cells() const { return m_areas.first()->cells(); }
    // Greyed cells, also those of the programs not shown.
    void setCellsEnabled(bool enabled);
    QLabel *noDataLabel() const { return m_noDataLabel; }
    // The cells shown. Takes the keyboard focus, so that cells beyond the window can
    // be scrolled to.
    QScrollArea *scrollArea() const { return m_areas.first(); }

private:
    DataCellArea *areaFor(const QList<Telvix::DataItem> &items);
    void showInstead(DataCellArea *area);

    QLabel *m_noDataLabel;
    QList<DataCellArea *> m_areas; // the one shown first, then the others as shown last
};

// The data view as a tool box with one page per measurement block.
class DataViewWidget : public DataView
{
    Q_OBJECT

public:
    explicit DataViewWidget(StructuredDataModel *dataModel, QObject *parent = nullptr);
    ~DataViewWidget() override;

    // Owned here until a layout takes it. Both show the newest data, also while the
    // view is hidden.
    QToolBox *widget();
    QList<DataGroupWidget *> pages();

    int pageCount() const override;
    void setPageCount(int count) override;
    void setPageTitle(int page, const QString &title) override;
    void setPageData(int page, const QList<Telvix::DataItem> &items) override;
    void setOpenPage(int page) override;
    void setPagesCurrent(bool current) override;
    // A hidden view (another page of the window shown) is brought up to date when it
    // is shown.
    void onDataChanged() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void makeSectionsReachableByKeyboard();
    void applyDueUpdate();
    void settleLayout();

    void onCurrentChanged(int page);

    QPointer<QToolBox> m_toolBox;
    QList<DataGroupWidget *> m_pages; // pages of m_toolBox
    // Set while the program itself adds, removes or opens pages: only the user's own
    // choices are remembered.
    bool m_changingPages = false;
    bool m_updateDue = false; // data changed while the view was hidden
};

} // namespace Orvand
