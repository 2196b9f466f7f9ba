// The road of a single measurement between the two programs: Telvix_ZIV -O pre-writes
// the failure result, starts the real Telvix_live beside it with the ZIV format and
// the result file as fixed output, and waits for it. Without a save in the window the
// failure result stays as it is.
#include <QDomDocument>
#include <QtTest>

#include <csignal>
#include <sys/types.h>

namespace {

QByteArray readFile(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The children of pid with their command lines (the parts of /proc/<child>/cmdline).
QMap<qint64, QStringList> childProcesses(qint64 pid)
{
    QMap<qint64, QStringList> children;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString &entry : entries) {
        bool isNumber = false;
        const qint64 candidate = entry.toLongLong(&isNumber);
        if (!isNumber)
            continue;
        // The parent id follows the command name, which ends with the last ')'.
        const QByteArray stat = readFile(QStringLiteral("/proc/%1/stat").arg(candidate));
        const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
        if (fields.size() < 2 || fields.at(1).toLongLong() != pid)
            continue;
        QStringList arguments;
        const QList<QByteArray> parts = readFile(QStringLiteral("/proc/%1/cmdline").arg(candidate)).split('\0');
        for (const QByteArray &part : parts)
            arguments.append(QString::fromLocal8Bit(part));
        if (!arguments.isEmpty() && arguments.last().isEmpty())
            arguments.removeLast();
        children.insert(candidate, arguments);
    }
    return children;
}

} // namespace

class TstSingleMeasurement : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void consoleProgramStartsTheWindowForOneMeasurement();
};

void TstSingleMeasurement::consoleProgramStartsTheWindowForOneMeasurement()
{
#ifndef Q_OS_LINUX
    QSKIP("finds the started window process through /proc");
#endif
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString start = dir.filePath(QStringLiteral("start.xml"));
    const QString result = dir.filePath(QStringLiteral("office folder/single result.xml"));
    QVERIFY(QDir().mkpath(QFileInfo(result).path()));
    {
        QFile file(start);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<SingleStart TransmissionId=\"T-42\"/>");
    }

    QProcess ziv;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // A window of its own, never one of the tests that run beside.
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.path());
    ziv.setProcessEnvironment(environment);
    ziv.start(QStringLiteral(TELVIX_ZIV_PROGRAM), {QStringLiteral("-O"), start, result});
    QVERIFY(ziv.waitForStarted());

    QMap<qint64, QStringList> children;
    QTRY_VERIFY_WITH_TIMEOUT(!(children = childProcesses(ziv.processId())).isEmpty(), 30000);
    const qint64 live = children.firstKey();
    const QStringList arguments = children.first();
    QCOMPARE(QFileInfo(arguments.first()).canonicalFilePath(),
             QFileInfo(QStringLiteral(TELVIX_LIVE_PROGRAM)).canonicalFilePath());
    QCOMPARE(arguments.mid(1), (QStringList{QStringLiteral("--outputformat"), QStringLiteral("ZIV"),
                                            QStringLiteral("--outputfile"), result}));

    // The window waits for the user; the console program waits for the window.
    QVERIFY(!ziv.waitForFinished(3000));
    QVERIFY(QFileInfo::exists(QStringLiteral("/proc/%1").arg(live)));

    // The user closes the window without saving.
    QCOMPARE(::kill(pid_t(live), SIGTERM), 0);
    QVERIFY(ziv.waitForFinished(30000));
    QCOMPARE(ziv.exitStatus(), QProcess::NormalExit);
    QCOMPARE(ziv.exitCode(), 0);

    QDomDocument document;
    QVERIFY(document.setContent(readFile(result)));
    const QDomElement root = document.documentElement();
    QCOMPARE(root.tagName(), QStringLiteral("SingleResult"));
    QCOMPARE(root.attribute(QStringLiteral("TransmissionId")), QStringLiteral("T-42"));
    QCOMPARE(root.firstChildElement(QStringLiteral("TransmissionState")).text(), QStringLiteral("STATE_ERROR"));
    QCOMPARE(root.firstChildElement(QStringLiteral("ErrorText")).text(),
             QStringLiteral("No data saved by external application."));
    QCOMPARE(QDir(QFileInfo(result).path()).entryList(QDir::Files), QStringList{QStringLiteral("single result.xml")});
}

QTEST_GUILESS_MAIN(TstSingleMeasurement)
#include "tst_singlemeasurement.moc"
