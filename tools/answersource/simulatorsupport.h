#pragma once

#include <QByteArray>
#include <QCommandLineParser>
#include <QString>

// What the two simulators share besides their answers: their number options and the
// way their logs show bytes.

// Reads option name as a whole number of at least minimum into value; leaves value as
// it is when the option is not given. On a bad number sets error and returns false.
bool readNumber(const QCommandLineParser &parser, const QString &name, int minimum, int &value,
                QString &error);

// Bytes as one readable log line: CR and LF as \r and \n, every other byte outside
// printable ASCII (and the backslash itself) as \xhh.
QString printable(const QByteArray &bytes);
