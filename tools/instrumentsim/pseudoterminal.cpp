/*
 * Creates a raw-mode pseudo-terminal pair and holds both descriptors open. open() first drops an
 * earlier pair, then builds a new one step by step; a failing step goes through fail(), which
 * records the step and the system's reason and closes what was opened. So afterwards both
 * descriptors are valid or both are -1, a state closeAll() and unreadBytes() rely on.
 */
#include "pseudoterminal.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

PseudoTerminal::~PseudoTerminal()
{
    closeAll();
}

bool PseudoTerminal::open()
{
    closeAll();
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (m_master < 0)
        return fail("posix_openpt");
    if (::grantpt(m_master) != 0)
        return fail("grantpt");
    if (::unlockpt(m_master) != 0)
        return fail("unlockpt");
    const char *name = ::ptsname(m_master);
    if (!name)
        return fail("ptsname");
    m_slavePath = QString::fromLocal8Bit(name);

    m_slaveKeeper = ::open(name, O_RDWR | O_NOCTTY);
    if (m_slaveKeeper < 0)
        return fail("open");
    termios settings;
    if (::tcgetattr(m_slaveKeeper, &settings) != 0)
        return fail("tcgetattr");
    // No echo and no line-end translation, whoever opens the port and whatever they set.
    ::cfmakeraw(&settings);
    ::cfsetispeed(&settings, B115200);
    ::cfsetospeed(&settings, B115200);
    if (::tcsetattr(m_slaveKeeper, TCSANOW, &settings) != 0)
        return fail("tcsetattr");

    const int flags = ::fcntl(m_master, F_GETFL);
    if (flags < 0 || ::fcntl(m_master, F_SETFL, flags | O_NONBLOCK) != 0)
        return fail("fcntl");
    return true;
}

int PseudoTerminal::unreadBytes() const
{
    int count = 0;
    // A closed pair and a failed query give 0 too, the same as a port with nothing waiting.
    if (m_slaveKeeper < 0 || ::ioctl(m_slaveKeeper, FIONREAD, &count) != 0)
        return 0;
    return count;
}

bool PseudoTerminal::fail(const char *step)
{
    // The message is built before closeAll(), since its close calls could change errno.
    m_errorString = QString::fromLatin1(step) + QLatin1String(": ")
        + QString::fromLocal8Bit(std::strerror(errno));
    closeAll();
    return false;
}

void PseudoTerminal::closeAll()
{
    if (m_slaveKeeper >= 0)
        ::close(m_slaveKeeper);
    if (m_master >= 0)
        ::close(m_master);
    m_slaveKeeper = -1;
    m_master = -1;
}
