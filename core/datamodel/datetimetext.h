#pragma once

#include <QDate>
#include <QString>
#include <QTime>

namespace Telvix {

// Strict readers for the fixed date and time forms of DATA1 values. Qt's pattern
// parser does the same but consults the time zone database on every call, which
// costs more than parsing a whole answer.
namespace DateTimeText {

// "dd.MM.yy" (dayDigits 2) or "d.MM.yy" (dayDigits 1: one or two digits); years 19yy.
QDate dateFromShortYear(const QString &text, int dayDigits = 2);
// The numbers of "dd.MM.yy" as dateFromShortYear reads them, whether they name a
// valid date or not; false for a text of any other form.
bool shortYearDateNumbers(const QString &text, int *year, int *month, int *day);
// "dd.MM.yyyy".
QDate dateFromLongYear(const QString &text);
// "hh:mm:ss".
QTime timeFromText(const QString &text);
// "mm:ss" as a time of the first hour.
QTime minutesSecondsFromText(const QString &text);

QString shortYearText(const QDate &date); // "dd.MM.yy"
// What QDate::toString and QTime::toString give for Qt::ISODate ("yyyy-MM-dd",
// "hh:mm:ss"), without the formatting machinery they go through per call.
QString isoDateText(const QDate &date);
// The same for the valid date of year (0 to 9999), month and day, without making it.
QString isoDateText(int year, int month, int day);
QString isoTimeText(const QTime &time);

} // namespace DateTimeText
} // namespace Telvix
