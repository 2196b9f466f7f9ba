#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// The simulated instrument (tools/instrumentsim) as a child process.
class SimulatorProcess
{
public:
    SimulatorProcess() = default;
    ~SimulatorProcess();
    SimulatorProcess(const SimulatorProcess &) = delete;
    SimulatorProcess &operator=(const SimulatorProcess &) = delete;

    // Starts it and waits for the port path it prints; false when it does not come.
    bool start(const QStringList &arguments = {});
    QString portPath() const { return m_portPath; }
    // Its log of requests and answers so far.
    QString log();
    // Ends it at once, as an unplugged adapter would vanish.
    void kill();
    bool waitForExit();

private:
    QProcess m_process;
    QString m_portPath;
    QString m_log;
};
