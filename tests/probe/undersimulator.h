#pragma once

// Runs a test case in a child process of the test under a fresh probesim.
//
// Qt binds to the first system bus it meets and remembers which BlueZ it found
// there for the life of the process, so every case needs a process of its own: the
// parent starts "probesim <options> -- <this test> <function>:<row>", and the child
// runs the body of the same test function against that bus. A test function starts
// with UNDER_SIMULATOR(options); in the parent that runs the child and returns.

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTest>

#ifndef TELVIX_PROBESIM
#error "TELVIX_PROBESIM must name the probesim program"
#endif

namespace ProbeSimulator {

constexpr char childMarker[] = "TELVIX_PROBE_CASE";

inline bool inChild()
{
    return qEnvironmentVariableIsSet(childMarker);
}

// Runs the current test function and row in a child under a fresh simulator.
inline void runUnderSimulator(const QStringList &simulatorArguments)
{
    QString testCase = QString::fromLatin1(QTest::currentTestFunction());
    if (QTest::currentDataTag())
        testCase += QLatin1Char(':') + QString::fromLatin1(QTest::currentDataTag());
    QProcess simulator;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(childMarker), QStringLiteral("1"));
    simulator.setProcessEnvironment(environment);
    simulator.setProcessChannelMode(QProcess::MergedChannels);
    simulator.start(QStringLiteral(TELVIX_PROBESIM),
                    simulatorArguments + QStringList{QStringLiteral("--"), QCoreApplication::applicationFilePath(), testCase});
    // A guard against a hang only; the cases themselves wait on signals.
    const bool finished = simulator.waitForFinished(180000);
    const QString output = QString::fromLocal8Bit(simulator.readAll());
    const bool passed = finished && simulator.exitStatus() == QProcess::NormalExit && simulator.exitCode() == 0;
    if (!passed) {
        qInfo().noquote() << "Output of" << testCase << "under probesim:\n" << output;
    } else {
        // What the case itself reports (figures for the record) is worth seeing when it
        // passed too; Qt's own logging categories are not.
        const QString prefix = QStringLiteral("QINFO  : ");
        for (const QString &line : output.split(QLatin1Char('\n'))) {
            const QString text = line.mid(line.indexOf(QLatin1String(") ")) + 2);
            if (line.startsWith(prefix) && !text.startsWith(QLatin1String("qt.")))
                qInfo().noquote() << text;
        }
    }
    QVERIFY2(finished, "the case did not end");
    QVERIFY2(passed, "the case failed under probesim");
}

} // namespace ProbeSimulator

#define UNDER_SIMULATOR(arguments)                           \
    do {                                                     \
        if (!ProbeSimulator::inChild()) {                    \
            ProbeSimulator::runUnderSimulator(arguments);    \
            return;                                          \
        }                                                    \
    } while (false)
