/*
 * Writes id and value of each sorted item and leaves out name, unit and averaging. Values are not
 * quoted, so a semicolon inside one stays, and only the first on a line separates the columns.
 */
#include "datamodelconverterdata1.h"

#include "plaindatamodel.h"

#include <QCoreApplication>

namespace Orvand {

QString DataModelConverterData1::name() const
{
    return QStringLiteral(QT_TRANSLATE_NOOP("DataModelConverter", "DATA1"));
}

QString DataModelConverterData1::description() const
{
    return QCoreApplication::translate("DataModelConverter", "Orvand proprietary");
}

QString DataModelConverterData1::convert() const
{
    QString text;
    const QList<Telvix::DataItem> items = model()->sortedByIndex();
    for (const Telvix::DataItem &item : items)
        text += QString::number(item.id) + QLatin1Char(';') + item.value + QLatin1String("\r\n");
    return text;
}

} // namespace Orvand
