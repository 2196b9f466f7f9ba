#include "ziv_testsupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>

namespace ZivTest {

QList<QByteArray> demoAnswer(const QString &name)
{
    QFile file(QStringLiteral(TELVIX_DEMODATA_DIR "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<QByteArray> lines;
    const QList<QByteArray> all = file.readAll().split('\n');
    for (const QByteArray &line : all) {
        const QByteArray trimmed = line.trimmed();
        const int separator = trimmed.indexOf(';');
        bool numeric = false;
        trimmed.left(separator).toInt(&numeric);
        if (separator > 0 && numeric)
            lines.append(trimmed);
    }
    return lines;
}

QByteArray reportHtml(const QList<QByteArray> &record)
{
    const QByteArray marker("<!--\x04>");
    QByteArray text = "<html><head><title>Report</title></head>\r\n<body>\r\n" + marker + "\r\n";
    for (const QByteArray &line : record)
        text += "<!--" + line + ">\r\n";
    return text + marker + "\r\n<p>Measurement report</p>\r\n</body></html>\r\n";
}

QString recordText(const QList<QByteArray> &record)
{
    QStringList lines;
    for (const QByteArray &line : record)
        lines.append(QString::fromLatin1(line));
    return lines.join(QStringLiteral("\r\n"));
}

QList<QByteArray> withItem(QList<QByteArray> record, const QByteArray &id, const QByteArray &value)
{
    for (QByteArray &line : record) {
        if (line.startsWith(id + ';')) {
            line = id + ';' + value;
            return record;
        }
    }
    record.append(id + ';' + value);
    return record;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList snapshot(const QString &root)
{
    QStringList entries;
    QDirIterator walk(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                      QDirIterator::Subdirectories);
    const QDir base(root);
    while (walk.hasNext()) {
        const QString path = walk.next();
        QString entry = base.relativeFilePath(path);
        if (walk.fileInfo().isFile())
            entry += QLatin1Char(' ') + QString::fromLatin1(
                         QCryptographicHash::hash(readFile(path), QCryptographicHash::Sha1).toHex());
        entries.append(entry);
    }
    entries.sort();
    return entries;
}

QDomDocument parseXml(const QByteArray &bytes)
{
    QDomDocument document;
    document.setContent(bytes);
    return document;
}

QDomElement child(const QDomElement &parent, const QString &name)
{
    return parent.firstChildElement(name);
}

QString childText(const QDomElement &parent, const QString &name)
{
    return parent.firstChildElement(name).text();
}

QList<QDomElement> childElements(const QDomElement &parent, const QString &name)
{
    QList<QDomElement> list;
    for (QDomElement e = parent.firstChildElement(name); !e.isNull(); e = e.nextSiblingElement(name))
        list.append(e);
    return list;
}

} // namespace ZivTest
