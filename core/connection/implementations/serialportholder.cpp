#include "serialportholder.h"

#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStringList>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace Orvand {

namespace {

#ifdef Q_OS_UNIX
bool isRunning(qint64 processId)
{
    return processId > 0 && (::kill(pid_t(processId), 0) == 0 || errno == EPERM);
}

// The file name of the program that runs as processId; empty where the system hides it.
QString programName(qint64 processId)
{
    const QFileInfo executable(QStringLiteral("/proc/%1/exe").arg(processId));
    if (executable.isSymLink())
        return QFileInfo(executable.symLinkTarget()).fileName();
    QFile command(QStringLiteral("/proc/%1/comm").arg(processId));
    return command.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(command.readAll()).trimmed() : QString();
}
#endif

} // namespace

QString serialPortDevice(const QString &portName)
{
    if (portName.startsWith(QLatin1Char('/')) || portName.startsWith(QLatin1String("./"))
        || portName.startsWith(QLatin1String("../")))
        return portName;
    return QStringLiteral("/dev/") + portName;
}

std::optional<SerialPortHolder> serialPortHolder(const QString &portName)
{
#ifdef Q_OS_UNIX
    // The folders where serial port locks are kept, in the order Qt's serial port
    // tries them; the holder may be a program that prefers another one.
    static const QStringList lockFolders = {
        QStringLiteral("/var/lock"), QStringLiteral("/etc/locks"), QStringLiteral("/var/spool/locks"),
        QStringLiteral("/var/spool/uucp"), QStringLiteral("/tmp"), QStringLiteral("/var/tmp"),
        QStringLiteral("/var/lock/lockdev"), QStringLiteral("/run/lock"),
    };
    QString name = serialPortDevice(portName);
    if (name.startsWith(QLatin1String("/dev/")))
        name.remove(0, 5);
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    for (const QString &folder : lockFolders) {
        const QString lockFile = folder + QStringLiteral("/LCK..") + name;
        if (!QFile::exists(lockFile))
            continue;
        qint64 processId = 0;
        QString hostName;
        QString program;
        // Also reads the plain process number of the older lock files.
        if (!QLockFile(lockFile).getLockInfo(&processId, &hostName, &program) || !isRunning(processId))
            continue;
        const QString running = programName(processId);
        // A process number taken over by another program, as Qt judges it too.
        if (!program.isEmpty() && !running.isEmpty() && QFileInfo(program).fileName() != running)
            continue;
        return SerialPortHolder{processId, program.isEmpty() ? running : QFileInfo(program).fileName()};
    }
#else
    Q_UNUSED(portName)
#endif
    return std::nullopt;
}

bool serialPortForbidden(const QString &portName)
{
#ifdef Q_OS_UNIX
    // Opened as the serial port opens it: access() would ask with the real user, not
    // with the one whose rights the open is checked against.
    const QByteArray device = QFile::encodeName(serialPortDevice(portName));
    const int descriptor = ::open(device.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (descriptor >= 0) {
        ::close(descriptor);
        return false;
    }
    return errno == EACCES;
#else
    Q_UNUSED(portName)
    return false;
#endif
}

} // namespace Orvand
