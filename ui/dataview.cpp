#include "dataview.h"

#include "livestructureddatamodel.h"

#include "storedsetting.h"

#include <QCoreApplication>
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
    const QString unit = Telvix::unitText(item.unit);
    return QStringLiteral("<div style=\"font-size:xx-large;font-weight:bold\">%1%2</div>")
        .arg(item.value.toHtmlEscaped(),
             unit.isEmpty() ? QString() : QLatin1Char(' ') + unit.toHtmlEscaped());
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

void DataView::onDataChanged()
{
    if (!m_updatesActive)
        return;
    const QList<Telvix::DataItem> items = m_dataModel->sortedByIndex();
    int blocks = 0;
    for (const Telvix::DataItem &item : items) {
        if (item.id == PlainDataModel::applicationItemId)
            ++blocks;
    }
    const bool newPages = pageCount() != blocks + 1 || items.isEmpty();
    if (newPages)
        setPageCount(blocks + 1);
    if (items.isEmpty())
        return;

    setPageTitle(0, tr("Device Informations"));
    int page = 0;
    QList<Telvix::DataItem> group;
    for (Telvix::DataItem item : items) {
        if (item.id == PlainDataModel::applicationItemId) {
            setPageData(page, group);
            ++page;
            group.clear();
            setPageTitle(page, applicationTitle(item));
        }
        // A line without a name and without a value (the answer's closing "0;") says
        // nothing; a cell "(ID 0)" with nothing in it only puzzles.
        const bool saysNothing = item.name.isEmpty() && item.value.trimmed().isEmpty();
        item.name = displayName(item);
        if (item.id != PlainDataModel::applicationItemId && item.id != PlainDataModel::statusItemId && !saysNothing)
            group.append(item);
    }
    setPageData(page, group);
    if (newPages)
        setOpenPage(std::min(preferredOpenPage(), blocks));
}

} // namespace Orvand
