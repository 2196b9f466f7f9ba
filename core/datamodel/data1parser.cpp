#include "data1parser.h"

#include "datetimetext.h"
#include "receivedtext.h"

#include <QDate>
#include <QStringRef>

namespace Telvix {

namespace {

// The newest item of id, or a default item when the set has none.
DataItem newest(const DataMultiHash &set, int id)
{
    return set.value(id);
}

void rewriteDate(QString &value, const QDate &date)
{
    if (date.isValid())
        value = DateTimeText::shortYearText(date);
}

QString legacyLfApplication(const QString &value)
{
    if (value == QLatin1String("25")) return QStringLiteral("14");
    if (value == QLatin1String("26")) return QStringLiteral("16");
    if (value == QLatin1String("29")) return QStringLiteral("23");
    if (value == QLatin1String("30")) return QStringLiteral("6");
    if (value == QLatin1String("31") || value == QLatin1String("32")) return QStringLiteral("10");
    return QStringLiteral("43");
}

QString legacyCrLfApplication(const QString &value)
{
    if (value == QLatin1String("1")) return QStringLiteral("10");
    if (value == QLatin1String("2")) return QStringLiteral("16");
    if (value == QLatin1String("3")) return QStringLiteral("14");
    if (value == QLatin1String("4")) return QStringLiteral("19");
    if (value == QLatin1String("5")) return QStringLiteral("23");
    return QStringLiteral("43");
}

bool isSingleDigit(const QString &value)
{
    return value.size() == 1 && value.at(0) >= QLatin1Char('0') && value.at(0) <= QLatin1Char('9');
}

int parseId(const QStringRef &field)
{
    // Ids are short runs of digits; only other texts need the general conversion.
    const QStringRef text = field.trimmed();
    if (!text.isEmpty() && text.size() <= 9) {
        int id = 0;
        for (const QChar c : text) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
                id = -1;
                break;
            }
            id = id * 10 + (c.unicode() - '0');
        }
        if (id >= 0)
            return id;
    }
    bool ok = false;
    const int id = text.toInt(&ok);
    return ok ? id : 0;
}

// Where the line starting at from ends: at the next LF, or at the next CR LF.
// A single character is found much faster than a two-character separator.
int lineEnd(const QString &text, int from, bool crLf)
{
    int end = text.indexOf(QLatin1Char('\n'), from);
    while (crLf && end >= 0 && (end == from || text.at(end - 1) != QLatin1Char('\r')))
        end = text.indexOf(QLatin1Char('\n'), end + 1);
    if (end < 0)
        return text.size();
    return crLf ? end - 1 : end;
}

void fillItem(DataItem &item, int id, const QString &value, int index,
              R8800MeasurementApplication application, const DataDescription &description,
              QObject *connection, const QString &address)
{
    item.id = id;
    item.dataType = description.dataType;
    item.name = description.name;
    item.scaleMin = description.scaleMin;
    item.scaleMax = description.scaleMax;
    item.valueMin = description.valueMin;
    item.valueMax = description.valueMax;
    item.measurementApplication = application;
    item.index = index;
    item.value = value;
    item.unit = description.unitCode;
    item.connection = connection;
    item.address = address;
}

} // namespace

QByteArray data1Request()
{
    return QByteArrayLiteral("DATA1");
}

QByteArray remoteDisplayRequest(int key)
{
    static const char *const codes[] = {"000", "001", "002", "008", "016", "128"};
    const char *code = (key >= 0 && key <= RemoteDisplayKey128) ? codes[key] : codes[0];
    return QByteArrayLiteral("DISP_") + code;
}

Data1Dialect detectDialect(const QByteArray &received, const QByteArray &written)
{
    if (written != data1Request())
        return Data1Dialect::None;
    if (received.contains("80;VIRESCO NG") || received.contains("80;TORVANE NG"))
        return Data1Dialect::LegacyLf;
    if (received.contains("80;KORONTA ST"))
        return Data1Dialect::LegacyCrLf;
    return Data1Dialect::Current;
}

DataMultiHash Data1Parser::parse(const QByteArray &received, const QByteArray &written,
                                 const DataDescriptionTable &table, QObject *connection,
                                 const QString &address) const
{
    const Data1Dialect dialect = detectDialect(received, written);
    const QString text = latin1UpToNul(received);
    const bool crLf = dialect != Data1Dialect::LegacyLf;
    const int separatorSize = crLf ? 2 : 1;

    DataMultiHash result;
    R8800MeasurementApplication application = ApplicationUnknown;
    int index = 0;
    int lineStart = 0;
    while (lineStart <= text.size()) {
        const int lineStop = lineEnd(text, lineStart, crLf);
        ++index;
        const QStringRef line = text.midRef(lineStart, lineStop - lineStart);
        lineStart = lineStop + separatorSize;

        const int idEnd = line.indexOf(QLatin1Char(';'));
        if (idEnd < 0)
            continue;
        int valueEnd = line.indexOf(QLatin1Char(';'), idEnd + 1);
        if (valueEnd < 0)
            valueEnd = line.size();
        int id = parseId(line.left(idEnd));
        QString value = line.mid(idEnd + 1, valueEnd - idEnd - 1).trimmed().toString();
        normalizeItem(id, value, dialect);
        if (id == 115)
            application = applicationFromText(value);
        // Filled in place: a finished item copied into the set would cost a copy of every text.
        auto item = result.insert(id, DataItem());
        fillItem(*item, id, value, index, application, table.description(id), connection, address);
    }
    completeDataSet(result, dialect);
    assignAverageSeconds(result);
    return result;
}

void Data1Parser::normalizeItem(int &id, QString &value, Data1Dialect dialect) const
{
    const bool legacy = dialect == Data1Dialect::LegacyLf || dialect == Data1Dialect::LegacyCrLf;
    if (legacy) {
        if (id == 80)
            id = 241;
        else if ((id == 81 || id == 82) && value == QLatin1String("0"))
            value = QStringLiteral("----");
    }
    if (dialect == Data1Dialect::LegacyLf) {
        if (value == QLatin1String("-----"))
            value = QStringLiteral("----");
        if (id == 1)
            rewriteDate(value, DateTimeText::dateFromShortYear(value, 1));
        if (id == 3)
            id = 248;
        if (id == 115)
            value = legacyLfApplication(value);
    }
    if (dialect == Data1Dialect::LegacyCrLf) {
        if (id == 1)
            rewriteDate(value, DateTimeText::dateFromLongYear(value));
        if (id == 115)
            value = legacyCrLfApplication(value);
        if (id == 244)
            id = 248;
    }
    if (id == 241)
        value = normalizeModelName(value);
    if (value == QLatin1String("999999.0"))
        value = QStringLiteral("----");
    if (id == 78) {
        if (value == QLatin1String("Ja") || value == QLatin1String("Yes"))
            value = QStringLiteral("true");
        else if (value == QLatin1String("Nein") || value == QLatin1String("No"))
            value = QStringLiteral("false");
    }
    if ((id == 75 || id == 76 || id == 77) && !isSingleDigit(value))
        value = QStringLiteral("----");
}

void Data1Parser::completeDataSet(DataMultiHash &set, Data1Dialect dialect) const
{
    if (dialect != Data1Dialect::LegacyLf && dialect != Data1Dialect::LegacyCrLf)
        return;

    DataItem manufacturer = newest(set, 241);
    manufacturer.id = 240;
    manufacturer.index = 3;
    manufacturer.value = QStringLiteral("Orvand GmbH");
    manufacturer.name = QStringLiteral("Device producer");
    set.insert(240, manufacturer);

    if (dialect != Data1Dialect::LegacyCrLf)
        return;

    if (set.count(115) == 1) {
        auto application = set.find(115);
        if (application->value == QLatin1String("10") && set.contains(29))
            application->value = QStringLiteral("20");
        application->index = set.contains(4) ? newest(set, 4).index : -1;
        const R8800MeasurementApplication code = applicationFromText(application->value);
        for (auto it = set.begin(); it != set.end(); ++it)
            it->measurementApplication = code;
    }

    const QString serial = newest(set, 248).value;
    if ((serial.startsWith(QLatin1String("01")) || serial.startsWith(QLatin1String("02")))
        && set.contains(29)) {
        DataItem referenced = newest(set, 29);
        referenced.id = 132;
        referenced.name = QStringLiteral("CO referenced");
        set.insert(132, referenced);
    }
}

void Data1Parser::assignAverageSeconds(DataMultiHash &set) const
{
    const auto measurementTime = set.constFind(210);
    const bool dustOverQuarterHour =
        measurementTime != set.constEnd() && measurementTime->value == QLatin1String("15:00");
    for (auto it = set.begin(); it != set.end(); ++it) {
        switch (it->id) {
        case 5: case 6: case 26: case 32: case 33: case 34: case 35: case 36: case 64:
            if (it->measurementApplication == ApplicationBImSchV)
                it->averageSeconds = 30;
            break;
        case 61: case 112: case 134: case 150: case 151:
            it->averageSeconds = 900;
            break;
        case 152: case 153:
            if (dustOverQuarterHour)
                it->averageSeconds = 900;
            break;
        default:
            break;
        }
    }
}

} // namespace Telvix
