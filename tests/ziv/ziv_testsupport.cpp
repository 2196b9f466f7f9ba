/*
 * Supplies the input, the surroundings and the evaluation for tests that work on real files. Demo
 * records pass as lists of lines through withItem and then recordText or reportHtml, which turn
 * them into the form a card holds. Programs are started by runZiv and makeCard, and their results
 * come back as a Run or are read with readFile and parseXml. makeReadOnly and makeWritable belong
 * together, and a folder locked by the first needs the second before it can be removed. Nothing is
 * remembered between calls except what is on the disk.
 */
#include "ziv_testsupport.h"

#include "cardreport.h"
#include "demodata.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>

#include <algorithm>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace ZivTest {

QList<QByteArray> demoAnswer(const QString &name)
{
    // The leading :: selects the global function of the demo data. Without it the name would
    // resolve to this function.
    return Telvix::CardReport::data1Lines(::demoAnswer(name));
}

QByteArray reportHtml(const QList<QByteArray> &record)
{
    return "<html><head><title>Report</title></head>\r\n<body>\r\n" + Telvix::CardReport::embeddedRecord(record)
        + "<p>Measurement report</p>\r\n</body></html>\r\n";
}

// Latin-1 maps each byte to one character, so toLatin1() on the result gives back the original
// bytes. Lines are separated by CR LF, with none after the last.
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
        // The semicolon belongs to the comparison: without it, id 6 would also match a line
        // starting with 67. Only the first match is replaced, and the caller's list stays as it
        // was because record is a copy.
        if (line.startsWith(id + ';')) {
            line = id + ';' + value;
            return record;
        }
    }
    record.append(id + ';' + value);
    return record;
}

// Creates missing parent folders and replaces an existing file. Empty content succeeds too, since
// 0 bytes written equals size 0.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A file that cannot be opened gives the same empty result as an empty file.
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
        // Relative paths make snapshots of two different roots comparable. Files get a SHA-1 of
        // their content added, folders only their path.
        QString entry = base.relativeFilePath(path);
        if (walk.fileInfo().isFile())
            entry += QLatin1Char(' ') + QString::fromLatin1(
                         QCryptographicHash::hash(readFile(path), QCryptographicHash::Sha1).toHex());
        entries.append(entry);
    }
    // QDirIterator promises no order, so two walks over the same tree are comparable only after
    // sorting.
    entries.sort();
    return entries;
}

namespace {

bool setImmutable(const QString &path, bool on)
{
    // O_NONBLOCK keeps the open from waiting on a named pipe.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK);
    if (fd < 0)
        return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        // Changes only the immutable bit and writes the other flags back as they were read.
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
}

// The folder and everything in it, deepest first, so that the folder itself comes last.
QStringList treeOf(const QString &folder)
{
    QStringList paths;
    QDirIterator walk(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        const QString path = walk.next();
        // Links are left out because opening them or setting permissions would act on their
        // target, which may lie outside the folder.
        if (!walk.fileInfo().isSymLink())
            paths.prepend(path);
    }
    paths.append(folder);
    return paths;
}

bool setReadOnly(const QString &path, bool on)
{
    if (::geteuid() == 0)
        return setImmutable(path, on);
    QFile::Permissions permissions = QFile::ReadOwner;
    // A folder needs the execute bit to be entered; without it the files inside could not be
    // reached, not even to undo the change.
    if (QFileInfo(path).isDir())
        permissions |= QFile::ExeOwner;
    if (!on)
        permissions |= QFile::WriteOwner;
    return QFile::setPermissions(path, permissions);
}

} // namespace

bool makeReadOnly(const QString &folder)
{
    const QStringList paths = treeOf(folder);
    for (const QString &path : paths) {
        if (!setReadOnly(path, true)) {
            // All or nothing: after one failure the paths already locked are released again.
            makeWritable(folder);
            return false;
        }
    }
    return true;
}

void makeWritable(const QString &folder)
{
    QStringList paths = treeOf(folder);
    // Starts with the folder itself and works down, the reverse of the locking order.
    std::reverse(paths.begin(), paths.end());
    for (const QString &path : qAsConst(paths))
        setReadOnly(path, false);
}

Run runZiv(const QString &program, const QStringList &arguments, const QStringList &drives,
           const QString &workFolder, const QString &language)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TELVIX_REMOVABLE_DRIVES"), drives.join(QLatin1Char(':')));
    environment.insert(QStringLiteral("LC_ALL"), language);
    environment.insert(QStringLiteral("HOME"), workFolder + QStringLiteral("/home"));
    // Set along with HOME because an inherited XDG_CONFIG_HOME would take precedence and lead to
    // the user's own settings.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), workFolder + QStringLiteral("/home/.config"));
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(workFolder);
    process.start(program, arguments);
    Run result;
    // Waits up to 300000 ms, which is five minutes. On a timeout or a failed start the untouched
    // Run is returned with exit code -1.
    if (!process.waitForFinished(300000))
        return result;
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

bool makeCard(const QString &cardgen, const QString &folder, const QString &layout, int fireplaces, int reports)
{
    return QProcess::execute(cardgen, {QStringLiteral("--layout"), layout, QStringLiteral("--fireplaces"),
                                       QString::number(fireplaces), QStringLiteral("--reports"),
                                       QString::number(reports), folder})
        == 0;
}

const QByteArray bothDeleteFlags = "<Control><DeleteCustomers>true</DeleteCustomers>"
                                   "<DeleteMeasurements>true</DeleteMeasurements></Control>";

// Values are inserted without escaping, so ids, names and numbers must already be valid XML text.
QByteArray pcToInstrument(const QList<CustomerInput> &customers, const QByteArray &control)
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<PcToInstrument xmlns=\"urn:ZIV-schema\" TransmissionId=\"T-42\">\n<Version>1.00</Version>\n"
        + control + "\n<Tester><Address><Name>Schornsteinfeger Beispiel</Name><City>Lahr</City></Address></Tester>\n";
    for (const CustomerInput &customer : customers) {
        xml += "<Customer CustomerId=\"" + customer.id + "\"><Address><Name>" + customer.name
            + "</Name><Street>Weg 1</Street></Address>";
        for (const QByteArray &number : customer.fireplaceNumbers)
            xml += "<Fireplace FireplaceNumber=\"" + number + "\"><Boiler><BoilerType>BK</BoilerType></Boiler></Fireplace>";
        xml += "</Customer>\n";
    }
    return xml + "</PcToInstrument>\n";
}

QDomDocument parseXml(const QByteArray &bytes)
{
    QDomDocument document;
    document.setContent(bytes);
    return document;
}

// Looks at direct children only. When there is none the element is null, and its attributes and
// children read as empty, so calls can be chained.
QDomElement child(const QDomElement &parent, const QString &name)
{
    return parent.firstChildElement(name);
}

// A missing child and an empty one both give an empty string.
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
