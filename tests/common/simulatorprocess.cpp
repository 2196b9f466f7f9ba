/*
 * Runs a simulator as a child process and keeps its two output streams apart: start() takes the
 * path from standard output, log() collects standard error. stop() asks the child to end and falls
 * back on kill(), which the destructor uses as well.
 */
#include "simulatorprocess.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

SimulatorProcess::SimulatorProcess(Simulator simulator)
    : m_program(simulator == RadioAdapter ? QStringLiteral(ADAPTERSIM_PATH) : QStringLiteral(INSTRUMENTSIM_PATH))
{
}

SimulatorProcess::~SimulatorProcess()
{
    kill();
}

bool SimulatorProcess::start(const QStringList &arguments)
{
    m_process.start(m_program, arguments);
    // Generous: the machine may be busy with other tests.
    if (!m_process.waitForStarted(30000))
        return false;
    const QDeadlineTimer deadline(30000);
    // Output may arrive in pieces, so this waits for a whole line; each round gets only the time
    // left of the 30 seconds.
    while (!m_process.canReadLine()) {
        if (deadline.hasExpired() || !m_process.waitForReadyRead(int(deadline.remainingTime())))
            return false;
    }
    m_portPath = QString::fromLocal8Bit(m_process.readLine()).trimmed();
    // Anything but an absolute path counts as a failed start.
    return m_portPath.startsWith(QLatin1Char('/'));
}

QString SimulatorProcess::log()
{
    // The child's standard error is read by the event loop.
    QCoreApplication::processEvents();
    // Reading removes the text from the process, hence the collected copy.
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

void SimulatorProcess::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(10000))
        kill();
}

bool SimulatorProcess::waitForExit()
{
    return m_process.state() == QProcess::NotRunning || m_process.waitForFinished(10000);
}
