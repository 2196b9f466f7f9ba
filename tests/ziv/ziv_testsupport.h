#pragma once

// Fixtures shared by the memory-card and ZIV-file tests: report files as an
// instrument writes them, small file helpers and a DOM view of result files.

#include <QByteArray>
#include <QDomDocument>
#include <QDomElement>
#include <QString>
#include <QStringList>

namespace ZivTest {

// A recorded DATA1 answer from the demo data, as its id;value lines.
QList<QByteArray> demoAnswer(const QString &name);
// A report: some HTML around the record embedded between block markers.
QByteArray reportHtml(const QList<QByteArray> &record);
// The DATA1 record of a report as the card reader returns it.
QString recordText(const QList<QByteArray> &record);
// The record with the value of one id replaced (appended when missing).
QList<QByteArray> withItem(QList<QByteArray> record, const QByteArray &id, const QByteArray &value);

bool writeFile(const QString &path, const QByteArray &bytes);
QByteArray readFile(const QString &path);
// Every file and folder below root with its content, to prove nothing changed.
QStringList snapshot(const QString &root);

// Makes a folder unchangeable: by its permissions, or, for the superuser whom
// permissions do not bind, by the file system's immutable flag. False when
// neither works here. makeWritable undoes it.
bool makeReadOnly(const QString &folder);
void makeWritable(const QString &folder);

QDomDocument parseXml(const QByteArray &bytes);
QDomElement child(const QDomElement &parent, const QString &name);
QString childText(const QDomElement &parent, const QString &name);
QList<QDomElement> childElements(const QDomElement &parent, const QString &name);

} // namespace ZivTest
