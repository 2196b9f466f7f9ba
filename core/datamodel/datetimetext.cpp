#include "datetimetext.h"

namespace Telvix {
namespace DateTimeText {

namespace {

// Reads `count` ASCII digits at `pos`; -1 when any is missing.
int digits(const QString &text, int pos, int count)
{
    if (pos + count > text.size())
        return -1;
    int number = 0;
    for (int i = pos; i < pos + count; ++i) {
        const ushort c = text.at(i).unicode();
        if (c < '0' || c > '9')
            return -1;
        number = number * 10 + (c - '0');
    }
    return number;
}

bool separatorAt(const QString &text, int pos, char separator)
{
    return pos < text.size() && text.at(pos) == QLatin1Char(separator);
}

QDate dayMonthYear(const QString &text, int dayLength, int yearLength, int century)
{
    const int day = digits(text, 0, dayLength);
    const int monthPos = dayLength + 1;
    const int yearPos = monthPos + 3;
    if (day < 0 || !separatorAt(text, dayLength, '.') || !separatorAt(text, monthPos + 2, '.')
        || text.size() != yearPos + yearLength)
        return QDate();
    const int month = digits(text, monthPos, 2);
    const int year = digits(text, yearPos, yearLength);
    if (month < 0 || year < 0)
        return QDate();
    return QDate(century + year, month, day);
}

QTime clockTime(int hours, int minutes, int seconds)
{
    if (hours < 0 || minutes < 0 || seconds < 0)
        return QTime();
    return QTime(hours, minutes, seconds);
}

} // namespace

QDate dateFromShortYear(const QString &text, int dayDigits)
{
    if (dayDigits == 1 && separatorAt(text, 1, '.'))
        return dayMonthYear(text, 1, 2, 1900);
    return dayMonthYear(text, 2, 2, 1900);
}

QDate dateFromLongYear(const QString &text)
{
    return dayMonthYear(text, 2, 4, 0);
}

QTime timeFromText(const QString &text)
{
    if (text.size() != 8 || !separatorAt(text, 2, ':') || !separatorAt(text, 5, ':'))
        return QTime();
    return clockTime(digits(text, 0, 2), digits(text, 3, 2), digits(text, 6, 2));
}

QTime minutesSecondsFromText(const QString &text)
{
    if (text.size() != 5 || !separatorAt(text, 2, ':'))
        return QTime();
    return clockTime(0, digits(text, 0, 2), digits(text, 3, 2));
}

QString shortYearText(const QDate &date)
{
    return QStringLiteral("%1.%2.%3")
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.year() % 100, 2, 10, QLatin1Char('0'));
}

} // namespace DateTimeText
} // namespace Telvix
