/*
 * Takes date and time texts apart by character position and puts them together the same way. The
 * readers check length and separators, get each number from digits and turn its -1 into a null
 * QDate or QTime; whether a month 13 or a minute 75 exists is left to the constructors of those
 * classes. The ISO writers overwrite a template with putDigits and hand invalid values to Qt's own
 * toString.
 */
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
        // Signs, spaces and the digits of other scripts are refused here too, so "+5" or " 5" is
        // no day.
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

// With dayLength 2 the month starts at 3 and the year at 6, so "05.11.98" must be exactly 8 long
// and gives 5, 11 and 1998. On false, some outputs may already be overwritten.
bool dayMonthYearNumbers(const QString &text, int dayLength, int yearLength, int century, int *year, int *month,
                       int *day)
{
    *day = digits(text, 0, dayLength);
    const int monthPos = dayLength + 1;
    const int yearPos = monthPos + 3;
    if (*day < 0 || !separatorAt(text, dayLength, '.') || !separatorAt(text, monthPos + 2, '.')
        || text.size() != yearPos + yearLength)
        return false;
    *month = digits(text, monthPos, 2);
    *year = digits(text, yearPos, yearLength);
    // Tested before the century is added: -1 + 1900 would pass as the year 1899.
    if (*month < 0 || *year < 0)
        return false;
    *year += century;
    return true;
}

QDate dayMonthYear(const QString &text, int dayLength, int yearLength, int century)
{
    int year = 0, month = 0, day = 0;
    if (!dayMonthYearNumbers(text, dayLength, yearLength, century, &year, &month, &day))
        return QDate();
    return QDate(year, month, day);
}

QTime clockTime(int hours, int minutes, int seconds)
{
    if (hours < 0 || minutes < 0 || seconds < 0)
        return QTime();
    return QTime(hours, minutes, seconds);
}

// Writes number with count digits, zero-padded, ending before end.
void putDigits(char *end, int number, int count)
{
    // Fills from the last digit back: 7 with count 2 writes '7', then '0'. The number must not be
    // negative; digits beyond count are dropped.
    for (int i = 0; i < count; ++i, number /= 10)
        *--end = char('0' + number % 10);
}

} // namespace

QDate dateFromShortYear(const QString &text, int dayDigits)
{
    // A two-digit day has no dot at index 1 and goes on to the longer form.
    if (dayDigits == 1 && separatorAt(text, 1, '.'))
        return dayMonthYear(text, 1, 2, 1900);
    return dayMonthYear(text, 2, 2, 1900);
}

bool shortYearDateNumbers(const QString &text, int *year, int *month, int *day)
{
    return dayMonthYearNumbers(text, 2, 2, 1900, year, month, day);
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
    // The century is lost: 2005 gives "05", which dateFromShortYear reads as 1905.
    return QStringLiteral("%1.%2.%3")
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.year() % 100, 2, 10, QLatin1Char('0'));
}

QString isoDateText(const QDate &date)
{
    int year = 0, month = 0, day = 0;
    date.getDate(&year, &month, &day);
    if (!date.isValid() || year < 0 || year > 9999)
        return date.toString(Qt::ISODate);
    return isoDateText(year, month, day);
}

QString isoDateText(int year, int month, int day)
{
    char text[] = "yyyy-MM-dd";
    putDigits(text + 4, year, 4);
    putDigits(text + 7, month, 2);
    putDigits(text + 10, day, 2);
    return QString::fromLatin1(text, 10);
}

QString isoTimeText(const QTime &time)
{
    if (!time.isValid())
        return time.toString(Qt::ISODate);
    char text[] = "hh:mm:ss";
    putDigits(text + 2, time.hour(), 2);
    putDigits(text + 5, time.minute(), 2);
    putDigits(text + 8, time.second(), 2);
    return QString::fromLatin1(text, 8);
}

} // namespace DateTimeText
} // namespace Telvix
