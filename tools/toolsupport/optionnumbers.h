#pragma once

#include <QCommandLineParser>
#include <QString>

// The helper programs refuse a number option that is not a whole number in range,
// rather than quietly running with zero or a default.

// Reads option name as a whole number of at least minimum into value; leaves value as
// it is when the option is not given. On a bad number sets error and returns false.
bool readNumber(const QCommandLineParser &parser, const QString &name, int minimum, int &value,
                QString &error);
