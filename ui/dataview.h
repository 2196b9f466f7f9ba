#pragma once

#include "dataitem.h"

#include <QList>
#include <QObject>
#include <QString>

namespace Orvand {

class StructuredDataModel;

// Presents the current data set as pages of value cells: page 0 holds the device
// information, every measurement block of the answer gets a page of its own titled
// with its measurement application.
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
    // Values of a lost device are shown as not current (the titles say since when);
    // the base shows that in the titles alone.
    virtual void setPagesCurrent(bool current);

    // The cell's content: value and unit in large bold type, the value escaped.
    static QString cellRichText(const Telvix::DataItem &item);
    // An item's name as every view shows it: translated, or its id when the
    // description table has no name for it.
    static QString displayName(const QString &name, int id);

public Q_SLOTS:
    virtual void onDataChanged();

private:
    static QString displayName(const Telvix::DataItem &item);
    static QString applicationTitle(const Telvix::DataItem &item);

    StructuredDataModel *m_dataModel; // not owned
    bool m_updatesActive = true;
};

} // namespace Orvand
