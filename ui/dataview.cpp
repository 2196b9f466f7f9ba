#include "dataview.h"

#include "livestructureddatamodel.h"

#include <QCoreApplication>
#include <QLocale>

namespace Orvand {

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

void DataView::setPagesCurrent(bool)
{
}

void DataView::onDataChanged()
{
    if (!m_updatesActive)
        return;
    const QList<Telvix::DataItem> items = m_dataModel->sortedByIndex();
    const bool current = m_dataModel->isCurrent();
    // Whoever looks at the values of a lost device learns at once how old they are.
    const QString staleNote = current
        ? QString()
        : tr(" (not current: received %1)")
              .arg(QLocale().toString(m_dataModel->receivedAt().time(), QLocale::LongFormat));
    int blocks = 0;
    for (const Telvix::DataItem &item : items) {
        if (item.id == PlainDataModel::applicationItemId)
            ++blocks;
    }
    if (pageCount() != blocks + 1 || items.isEmpty())
        setPageCount(blocks + 1);
    if (items.isEmpty())
        return;

    setPageTitle(0, tr("Device Informations") + staleNote);
    int page = 0;
    QList<Telvix::DataItem> group;
    for (Telvix::DataItem item : items) {
        if (item.id == PlainDataModel::applicationItemId) {
            setPageData(page, group);
            ++page;
            group.clear();
            setPageTitle(page, applicationTitle(item) + staleNote);
        }
        item.name = displayName(item);
        if (item.id != PlainDataModel::applicationItemId && item.id != PlainDataModel::statusItemId)
            group.append(item);
    }
    setPageData(page, group);
    setPagesCurrent(current);
}

} // namespace Orvand
