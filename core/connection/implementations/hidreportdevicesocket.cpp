/*
 * Speaks to a simulated adapter over a local socket in place of USB. open() looks for a live
 * connection to the path and otherwise makes one, taking the greeting off the socket before any
 * handle can read. Handles share the connection through shared_ptr, so the socket closes with the
 * last of them. Reads and writes wait in waitFor() first and touch the socket only once it is
 * ready.
 */
#include "hidreportdevice.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

// The simulated adapter listens on a Unix-domain sequenced-packet socket. Each
// datagram is one 65-byte report; the very first one the adapter sends after a
// connection is accepted carries its product string instead.

namespace Orvand {

namespace {

constexpr int greetingTimeoutMs = 2000;

// One connection to the simulated adapter, shared by every handle opened on it, as the
// handles of one hidraw node all reach the same device.
struct SocketConnection
{
    int descriptor = -1;
    std::u16string product;
    ~SocketConnection()
    {
        if (descriptor >= 0)
            ::close(descriptor);
    }
};

// Returns a positive value when the descriptor is ready, 0 on timeout and -1 on failure. A hang-up
// or socket error also counts as ready, so the recv or send that follows has to detect it. A
// signal restarts the wait with the full timeout.
int waitFor(int descriptor, short events, int timeoutMs)
{
    pollfd entry = {descriptor, events, 0};
    for (;;) {
        const int ready = ::poll(&entry, 1, timeoutMs);
        if (ready >= 0 || errno != EINTR)
            return ready < 0 ? -1 : ready;
    }
}

class SocketHandle : public HidReportHandle
{
public:
    explicit SocketHandle(std::shared_ptr<SocketConnection> connection)
        : m_connection(std::move(connection))
    {
    }

    int read(unsigned char *report, int timeoutMs) override
    {
        std::memset(report, 0, HidReportDevice::reportSize);
        const int ready = waitFor(m_connection->descriptor, POLLIN, timeoutMs);
        if (ready <= 0)
            return ready;
        // One recv takes one whole datagram; if it is shorter than 65 bytes, the zeros set above
        // remain behind it.
        const ssize_t count = ::recv(m_connection->descriptor, report, HidReportDevice::reportSize, 0);
        if (count < 0 && (errno == EAGAIN || errno == EINTR))
            return 0;
        // A closed connection is an unplugged adapter.
        return count <= 0 ? -1 : int(count);
    }

    int write(const unsigned char *report, int length, int timeoutMs) override
    {
        const int ready = waitFor(m_connection->descriptor, POLLOUT, timeoutMs);
        if (ready <= 0)
            return ready;
        // Without MSG_NOSIGNAL, sending to a closed peer would raise SIGPIPE and by default end
        // the process; this way it returns -1.
        const ssize_t count = ::send(m_connection->descriptor, report, size_t(length), MSG_NOSIGNAL);
        return count < 0 ? -1 : int(count);
    }

    bool productString(std::u16string &text) override
    {
        text = m_connection->product;
        return true;
    }

    HID_CAPABILITIES capabilities() override
    {
        return {0x0001, 0xFF00, HidReportDevice::reportSize, HidReportDevice::reportSize};
    }

private:
    std::shared_ptr<SocketConnection> m_connection;
};

std::shared_ptr<SocketConnection> connectTo(const std::string &path)
{
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    // Leaves room for the terminating NUL: with a 108-byte sun_path, 107 characters fit and 108
    // are refused.
    if (path.size() >= sizeof address.sun_path)
        return nullptr;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);

    // Owns the descriptor from here on, so each early return below closes it.
    auto connection = std::make_shared<SocketConnection>();
    connection->descriptor = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (connection->descriptor < 0
        || ::connect(connection->descriptor, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0
        || waitFor(connection->descriptor, POLLIN, greetingTimeoutMs) <= 0)
        return nullptr;
    char greeting[256];
    const ssize_t count = ::recv(connection->descriptor, greeting, sizeof greeting, 0);
    if (count <= 0)
        return nullptr;
    // Widens each byte to one UTF-16 unit; the unsigned cast keeps 0xE9 as 0x00E9 where a signed
    // char would give 0xFFE9.
    for (ssize_t i = 0; i < count; ++i)
        connection->product += char16_t(static_cast<unsigned char>(greeting[i]));
    return connection;
}

class SocketReportDevice : public HidReportDevice
{
public:
    std::vector<std::string> enumerate(unsigned short, unsigned short) override
    {
        // The simulated adapter answers to every id; only the adapter is ever asked for.
        const char *path = std::getenv("TELVIX_HID_ADAPTER");
        struct stat status = {};
        // Checks only that a socket file exists; whether something listens on it shows in open().
        if (!path || ::stat(path, &status) != 0 || !S_ISSOCK(status.st_mode))
            return {};
        return {path};
    }

    std::unique_ptr<HidReportHandle> open(const std::string &path) override
    {
        // Held across the connect too, so two simultaneous opens cannot make two connections to
        // one path; the second may wait out the greeting timeout.
        const std::lock_guard<std::mutex> guard(m_lock);
        // The map holds weak references and keeps no connection alive: once the last handle is
        // gone, lock() gives null and the next open connects again.
        std::shared_ptr<SocketConnection> connection = m_connections[path].lock();
        if (!connection) {
            connection = connectTo(path);
            if (!connection)
                return nullptr;
            m_connections[path] = connection;
        }
        return std::make_unique<SocketHandle>(connection);
    }

private:
    std::mutex m_lock;
    std::map<std::string, std::weak_ptr<SocketConnection>> m_connections;
};

} // namespace

std::unique_ptr<HidReportDevice> makeSocketReportDevice()
{
    return std::make_unique<SocketReportDevice>();
}

} // namespace Orvand
