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
QString isoTimeText(const QTime &time);

} // namespace DateTimeText
} // namespace Telvix
