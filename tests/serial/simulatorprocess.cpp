/*
 * Runs the simulator as a child process and takes its port path from the first line it prints. The
 * path is valid only after start() has returned true; log() gathers standard error across calls,
 * and the destructor kills a child that still runs.
 */
#include "simulatorprocess.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

SimulatorProcess::~SimulatorProcess()
{
    kill();
}

bool SimulatorProcess::start(const QStringList &arguments)
{
    m_process.start(QStringLiteral(INSTRUMENTSIM_PATH), arguments);
    if (!m_process.waitForStarted(10000))
        return false;
    // One deadline for the whole line: output that arrives in parts does not start the ten seconds
    // again.
    const QDeadlineTimer deadline(10000);
    while (!m_process.canReadLine()) {
        if (deadline.hasExpired() || !m_process.waitForReadyRead(int(deadline.remainingTime())))
            return false;
    }
    m_portPath = QString::fromLocal8Bit(m_process.readLine()).trimmed();
    // Anything but an absolute path, such as an error text, counts as a failed start.
    return m_portPath.startsWith(QLatin1Char('/'));
}

QString SimulatorProcess::log()
{
    // The child's standard error is read by the event loop.
    QCoreApplication::processEvents();
    m_log += QString::fromLocal8Bit(m_process.readAllStandardError());
    return m_log;
}

void SimulatorProcess::kill()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.kill();
    m_process.waitForFinished(10000);
}

bool SimulatorProcess::waitForExit()
{
    return m_process.state() == QProcess::NotRunning || m_process.waitForFinished(10000);
}
