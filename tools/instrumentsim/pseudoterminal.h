#pragma once

#include <QString>

// The controlling side of a pseudo-terminal. Its other side (slavePath(), e.g.
// /dev/pts/4) behaves like a serial port for whoever opens it.
class PseudoTerminal
{
public:
    PseudoTerminal() = default;
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal &) = delete;
    PseudoTerminal &operator=(const PseudoTerminal &) = delete;

    // Creates the pair, puts the line into raw mode and keeps the port side open so
    // that the controlling side does not see a hang-up while no client is connected.
    bool open();
    int masterDescriptor() const { return m_master; }
    QString slavePath() const { return m_slavePath; }
    QString errorString() const { return m_errorString; }
    // Bytes sent to the port that its client has not read yet.
    int unreadBytes() const;

private:
    bool fail(const char *step);
    void closeAll();

    int m_master = -1;
    int m_slaveKeeper = -1;
    QString m_slavePath;
    QString m_errorString;
};
