#pragma once

#include "dataitem.h"

#include <QList>
#include <QObject>
#include <QString>

namespace Orvand {

class StructuredDataModel;

// Presents the current data set as pages of value cells: page 0 holds the device
// information, every measurement block of the answer gets a page of its own titled
// with its measurement application. When the pages are laid anew (a device's first
// answer) the measured values are shown open, or the page the user opened last.
class DataView : public QObject
{
    Q_OBJECT

public:
    explicit DataView(StructuredDataModel *dataModel, QObject *parent = nullptr);

    bool updatesActive() const { return m_updatesActive; }

    // Pausing keeps the pages as they are; resuming shows the current data at once.
    virtual void setUpdatesActive(bool updatesActive);
    virtual int pageCount() const = 0;
    // Holds max(count, 1) pages afterwards, every one without title and cells.
    virtual void setPageCount(int count) = 0;
    virtual void setPageTitle(int page, const QString &title) = 0;
    // Item names are already translated.
    virtual void setPageData(int page, const QList<Telvix::DataItem> &items) = 0;
    // Unfolds that page; a page the user opens goes to onPageOpenedByUser instead.
    virtual void setOpenPage(int page) = 0;
    // Values of a lost device are shown as not current (the titles say since when);
    // the base shows that in the titles alone.
    virtual void setPagesCurrent(bool current);

    struct Group
    {
        QString title;
        QList<Telvix::DataItem> items; // names translated
    };
    // An answer's items in line order as pages: the device information first, then
    // one page per measurement block; an answer without items has no pages.
    static QList<Group> groups(const QList<Telvix::DataItem> &items);

    // The cell's content: value and unit in large bold type, the value escaped.
    static QString cellRichText(const Telvix::DataItem &item);
    // An item's name as every view shows it: translated, or its id when the
    // description table has no name for it.
    static QString displayName(const QString &name, int id);

    // The page to unfold when the pages are laid anew: by default the first
    // measurement, else what the user chose last (0 for the device information).
    static int preferredOpenPage();

public Q_SLOTS:
    virtual void onDataChanged();
    // Remembered for the next time the pages are laid anew, across runs too.
    void onPageOpenedByUser(int page);

private:
    static QString displayName(const Telvix::DataItem &item);
    static QString applicationTitle(const Telvix::DataItem &item);

    StructuredDataModel *m_dataModel; // not owned
    bool m_updatesActive = true;
};

} // namespace Orvand
