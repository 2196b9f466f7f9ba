#include "dataview.h"

#include "livestructureddatamodel.h"

#include "storedsetting.h"

#include <QCoreApplication>
#include <QLocale>
#include <QSettings>

#include <algorithm>

namespace Orvand {

namespace {

const QString openPageKey = QStringLiteral("DataView/openPage");

} // namespace

DataView::DataView(StructuredDataModel *dataModel, QObject *parent)
    : QObject(parent)
    , m_dataModel(dataModel)
{
    connect(m_dataModel, &PlainDataModel::dataChanged, this, &DataView::onDataChanged);
}

void DataView::setUpdatesActive(bool updatesActive)
{
    m_updatesActive = updatesActive;
    onDataChanged();
}

QString DataView::cellRichText(const Telvix::DataItem &item)
{
    // A narrow cell may wrap the value's words and put the unit on a line of its own,
    // but never breaks a unit ("mg/" and "kWh").
    const QString unit = Telvix::unitText(item.unit);
    return QStringLiteral("<div style=\"font-size:xx-large;font-weight:bold\">%1%2</div>")
        .arg(item.value.toHtmlEscaped(),
             unit.isEmpty() ? QString()
                            : QStringLiteral(" <span style=\"white-space:nowrap\">%1</span>").arg(unit.toHtmlEscaped()));
}

QString DataView::displayName(const Telvix::DataItem &item)
{
    return displayName(item.name, item.id);
}

QString DataView::displayName(const QString &name, int id)
{
    const QString shown = QCoreApplication::translate("data1Description", name.toUtf8().constData());
    return shown.isEmpty() ? tr("(ID %1)").arg(id) : shown;
}

QString DataView::applicationTitle(const Telvix::DataItem &item)
{
    const QString name = Telvix::applicationName(Telvix::applicationFromText(item.value));
    return QCoreApplication::translate("capbDescription", name.toUtf8().constData());
}

int DataView::preferredOpenPage()
{
    return std::max(0, QSettings().value(openPageKey, 1).toInt());
}

void DataView::onPageOpenedByUser(int page)
{
    if (page >= 0)
        storeSetting(openPageKey, page);
}

QList<DataView::Group> DataView::groups(const QList<Telvix::DataItem> &items)
{
    QList<Group> pages;
    if (items.isEmpty())
        return pages;
    pages.append(Group{tr("Device Informations"), {}});
    for (Telvix::DataItem item : items) {
        if (item.id == PlainDataModel::applicationItemId) {
            pages.append(Group{applicationTitle(item), {}});
            continue;
        }
        // A line without a name and without a value (the answer's closing "0;") says
        // nothing; a cell "(ID 0)" with nothing in it only puzzles.
        const bool saysNothing = item.name.isEmpty() && item.value.trimmed().isEmpty();
        if (item.id == PlainDataModel::statusItemId || saysNothing)
            continue;
        item.name = displayName(item);
        pages.last().items.append(item);
    }
    return pages;
}

void DataView::setPagesCurrent(bool)
{
}

void DataView::onDataChanged()
{
    if (!m_updatesActive)
        return;
    const QList<Group> shown = groups(m_dataModel->sortedByIndex());
    const bool current = m_dataModel->isCurrent();
    // Whoever looks at the values of a lost device learns at once how old they are.
    const QString staleNote = current
        ? QString()
        : tr(" (not current: received %1)")
              .arg(QLocale().toString(m_dataModel->receivedAt().time(), QLocale::LongFormat));
    const bool newPages = pageCount() != shown.size() || shown.isEmpty();
    if (newPages)
        setPageCount(int(shown.size()));
    for (int page = 0; page < shown.size(); ++page) {
        setPageTitle(page, shown.at(page).title + staleNote);
        setPageData(page, shown.at(page).items);
    }
    if (shown.isEmpty())
        return;
    if (newPages)
        setOpenPage(std::min(preferredOpenPage(), int(shown.size()) - 1));
    setPagesCurrent(current);
}

} // namespace Orvand
