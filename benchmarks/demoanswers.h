#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// A recorded DATA1 answer of the demo connection's, by its file name; empty when the
// file cannot be read.
inline QByteArray demoAnswer(const char *fileName)
{
    QFile file(QStringLiteral(TELVIX_DEMODATA_DIR "/") + QLatin1String(fileName));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
