/*
 * Writes the data set as one line of six columns per item, without keeping any state between
 * conversions. convert() walks the sorted items and passes only name and value through field();
 * the other columns are joined as they come.
 */
#include "datamodelconvertercsv.h"

#include "plaindatamodel.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdlib>

namespace Orvand {

QString DataModelConverterCsv::name() const
{
    return QStringLiteral(QT_TRANSLATE_NOOP("DataModelConverter", "CSV"));
}

QString DataModelConverterCsv::description() const
{
    return QCoreApplication::translate("DataModelConverter", "comma-separated values");
}

// The sign picks the suffix: 900 gives "900s", -3 gives "3x", and 0 counts as seconds, "0s".
QString DataModelConverterCsv::averageText(int averageSeconds)
{
    if (averageSeconds >= 0)
        return QString::number(averageSeconds) + QLatin1Char('s');
    return QString::number(std::abs(averageSeconds)) + QLatin1Char('x');
}

QString DataModelConverterCsv::field(const QString &text)
{
    const bool plain = !text.contains(QLatin1Char(';')) && !text.contains(QLatin1Char('"'))
        && !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r'));
    if (plain)
        return text;
    QString quoted = text;
    // Inner quotes are doubled before the outer pair is added, otherwise the outer ones would be
    // doubled too: a;b"c becomes "a;b""c".
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString DataModelConverterCsv::convert() const
{
    QString text;
    const QList<Telvix::DataItem> items = model()->sortedByIndex();
    for (const Telvix::DataItem &item : items) {
        // The application's name also goes through field() below, as it takes the value's place.
        const QString value = item.id == PlainDataModel::applicationItemId
            ? Telvix::applicationName(Telvix::applicationFromText(item.value))
            : item.value;
        const QStringList fields = {QString::number(item.id), Telvix::dataTypeName(item.dataType),
                                    field(item.name), field(value), Telvix::unitText(item.unit),
                                    averageText(item.averageSeconds)};
        text += fields.join(QLatin1Char(';')) + QLatin1String("\r\n");
    }
    return text;
}

} // namespace Orvand
