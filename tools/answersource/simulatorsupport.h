#pragma once

#include <QByteArray>
#include <QCommandLineParser>
#include <QString>

#include "optionnumbers.h"

// What the two simulators share besides their answers: their number options (read as
// every helper program reads them) and the way their logs show bytes.

// Bytes as one readable log line: CR and LF as \r and \n, every other byte outside
// printable ASCII (and the backslash itself) as \xhh.
QString printable(const QByteArray &bytes);
