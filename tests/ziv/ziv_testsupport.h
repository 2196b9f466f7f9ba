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

// One run of a program started by a test: exit code -1 when it crashed or hung.
struct Run
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Starts Telvix_ZIV in workFolder with the given card folders as its removable
// drives, its settings kept in workFolder/home, and waits for it to end.
Run runZiv(const QString &program, const QStringList &arguments, const QStringList &drives,
           const QString &workFolder, const QString &language = QStringLiteral("C.UTF-8"));
// A synthetic card made by cardgen in folder; false when cardgen failed.
bool makeCard(const QString &cardgen, const QString &folder, const QString &layout, int fireplaces, int reports);

struct CustomerInput
{
    QByteArray id;
    QByteArray name;
    QList<QByteArray> fireplaceNumbers;
};

extern const QByteArray bothDeleteFlags;
// A PcToInstrument file with TransmissionId "T-42", a tester and the customers.
QByteArray pcToInstrument(const QList<CustomerInput> &customers, const QByteArray &control = bothDeleteFlags);

QDomDocument parseXml(const QByteArray &bytes);
QDomElement child(const QDomElement &parent, const QString &name);
QString childText(const QDomElement &parent, const QString &name);
QList<QDomElement> childElements(const QDomElement &parent, const QString &name);

} // namespace ZivTest
