#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// A simulator from tools/ as a child process: the instrument on a pseudo-terminal
// (instrumentsim) or the USB radio adapter on a Unix-domain socket (adaptersim). Both
// print the path they are reached at on their first line and log on standard error.
class SimulatorProcess
{
public:
    enum Simulator { Instrument, RadioAdapter };

    explicit SimulatorProcess(Simulator simulator = Instrument);
    ~SimulatorProcess();
    SimulatorProcess(const SimulatorProcess &) = delete;
    SimulatorProcess &operator=(const SimulatorProcess &) = delete;

    // Starts it and waits for the path it prints; false when it does not come.
    bool start(const QStringList &arguments = {});
    // The instrument's port or the adapter's socket.
    QString portPath() const { return m_portPath; }
    // Its log of requests and answers so far.
    QString log();
    // Ends it at once, as an unplugged adapter would vanish.
    void kill();
    // Asks it to end, as a user stopping it would; it removes its link or socket first.
    void stop();
    bool waitForExit();

private:
    QString m_program;
    QProcess m_process;
    QString m_portPath;
    QString m_log;
};
