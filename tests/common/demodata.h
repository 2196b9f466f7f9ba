#pragma once

// The recorded instrument answers that ship with the demo connection, read straight
// from the source tree. Link telvix_testdata for the folder.

#include <QByteArray>
#include <QFile>
#include <QString>

// The file's bytes as stored; empty when it cannot be read.
inline QByteArray demoAnswer(const QString &name)
{
    QFile file(QStringLiteral(TELVIX_DEMODATA_DIR "/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline QByteArray demoAnswer(const char *name)
{
    return demoAnswer(QString::fromLatin1(name));
}
