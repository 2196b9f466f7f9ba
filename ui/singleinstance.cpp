#include "singleinstance.h"

#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>

#ifdef Q_OS_UNIX
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace Orvand {

namespace {

constexpr quint32 requestMagic = 0x54564c4a; // "TVLJ"
constexpr quint32 protocolVersion = 1;
// A command line is a few hundred bytes; a frame far larger is no request of ours.
constexpr quint32 largestFrame = 64 * 1024;
// A start writes its request at once; a connection that sends nothing holds no job.
constexpr int requestTimeoutMs = 10000;
constexpr int refusedExitCode = 1;

QString runtimeFolder()
{
    // Asked directly first: Qt warns on standard error when the variable is missing.
    const QString fromEnvironment = QFile::decodeName(qgetenv("XDG_RUNTIME_DIR"));
    if (!fromEnvironment.isEmpty()) {
        const QFileInfo folder(fromEnvironment);
#ifdef Q_OS_UNIX
        if (!folder.isDir() || folder.ownerId() != uint(::geteuid()))
            return QString();
#endif
        return folder.absoluteFilePath();
    }
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

// The display this start shows its window on. A platform without a window system
// (offscreen) is a display of its own, so that it never reaches a real window.
QString displayName()
{
    const QString platform = QString::fromLocal8Bit(qgetenv("QT_QPA_PLATFORM")).section(QLatin1Char(':'), 0, 0);
    QString display;
    if (!platform.isEmpty() && platform != QLatin1String("xcb") && !platform.startsWith(QLatin1String("wayland")))
        display = platform;
    else if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        display = QString::fromLocal8Bit(qgetenv("WAYLAND_DISPLAY"));
    else
        display = QString::fromLocal8Bit(qgetenv("DISPLAY"));
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9._-]"));
    return display.replace(unsafe, QStringLiteral("_"));
}

QByteArray frame(const QByteArray &payload)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << quint32(payload.size());
    return bytes + payload;
}

// The payload of the first complete frame in buffer, taken out of it; an empty array
// while the frame is incomplete. oversized tells a frame that no request may have.
QByteArray takeFrame(QByteArray &buffer, bool *oversized)
{
    *oversized = false;
    if (buffer.size() < int(sizeof(quint32)))
        return QByteArray();
    QDataStream stream(buffer);
    quint32 size = 0;
    stream >> size;
    if (size > largestFrame) {
        *oversized = true;
        return QByteArray();
    }
    const int total = int(sizeof(quint32) + size);
    if (buffer.size() < total)
        return QByteArray();
    const QByteArray payload = buffer.mid(int(sizeof(quint32)), int(size));
    buffer.remove(0, total);
    return payload;
}

// Whether the process at the other end runs as this user. The socket's rights already
// keep others out; this holds also where a runtime folder is shared by mistake.
bool isOwnUser(QLocalSocket *socket)
{
#if defined(Q_OS_LINUX)
    struct ucred credentials = {};
    socklen_t length = sizeof(credentials);
    if (::getsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return false;
    return credentials.uid == ::geteuid();
#else
    Q_UNUSED(socket)
    return true;
#endif
}

} // namespace

SingleInstance::SingleInstance(QObject *parent)
    : QObject(parent)
    , m_server(new QLocalServer(this))
{
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::onNewConnection);
}

SingleInstance::~SingleInstance()
{
    // A start that still waits learns that its job ended with the window.
    if (hasJob())
        finishJob(0);
}

QString SingleInstance::serverName()
{
    const QString folder = runtimeFolder();
    if (folder.isEmpty())
        return QString();
#ifdef Q_OS_UNIX
    const QString user = QString::number(::geteuid());
#else
    const QString user = QString::fromLocal8Bit(qgetenv("USERNAME"));
#endif
    return QDir(folder).filePath(QStringLiteral("Telvix_live-%1-%2").arg(user, displayName()));
}

std::optional<int> SingleInstance::handOver(const QStringList &arguments, const QString &workingDirectory,
                                            QLockFile *startLock, QString *message)
{
    const QString name = serverName();
    if (name.isEmpty())
        return std::nullopt;
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(5000))
        return std::nullopt;

    QByteArray request;
    QDataStream stream(&request, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_5_9);
    stream << requestMagic << protocolVersion << workingDirectory << arguments;
    socket.write(frame(request));
    socket.waitForBytesWritten(5000);
    if (startLock)
        startLock->unlock();

    // The window answers once, when the job is done.
    QByteArray buffer;
    for (;;) {
        buffer += socket.readAll();
        bool oversized = false;
        const QByteArray reply = takeFrame(buffer, &oversized);
        if (!reply.isEmpty()) {
            QDataStream answer(reply);
            answer.setVersion(QDataStream::Qt_5_9);
            qint32 exitCode = refusedExitCode;
            QString text;
            answer >> exitCode >> text;
            if (answer.status() == QDataStream::Ok) {
                *message = text;
                return exitCode;
            }
            break;
        }
        if (oversized || socket.state() != QLocalSocket::ConnectedState)
            break;
        socket.waitForReadyRead(-1);
    }
    *message = tr("The window of Telvix live ended before it answered.");
    return refusedExitCode;
}

bool SingleInstance::listen()
{
    const QString name = serverName();
    if (name.isEmpty())
        return false;
    if (m_server->listen(name))
        return true;
    if (m_server->serverError() != QAbstractSocket::AddressInUseError)
        return false;
    // Only a socket that nobody answers on is left over.
    QLocalSocket probe;
    probe.connectToServer(name);
    if (probe.waitForConnected(1000))
        return false;
    QLocalServer::removeServer(name);
    return m_server->listen(name);
}

bool SingleInstance::isListening() const
{
    return m_server->isListening();
}

void SingleInstance::onNewConnection()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        socket->setParent(this);
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!isOwnUser(socket)) {
            refuse(socket, tr("It came from another user."));
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        // Nothing but a whole request in time counts.
        QTimer::singleShot(requestTimeoutMs, socket, [this, socket] {
            if (!socket->property("requestTaken").toBool())
                refuse(socket, tr("It did not come in whole."));
        });
        if (socket->bytesAvailable() > 0)
            onReadyRead(socket);
    }
}

void SingleInstance::onReadyRead(QLocalSocket *socket)
{
    if (socket->property("requestTaken").toBool()) {
        socket->readAll(); // a start sends one request only
        return;
    }
    QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
    bool oversized = false;
    const QByteArray request = takeFrame(buffer, &oversized);
    socket->setProperty("buffer", buffer);
    if (oversized) {
        refuse(socket, tr("It is malformed."));
        return;
    }
    if (request.isEmpty())
        return;
    socket->setProperty("requestTaken", true);

    QDataStream stream(request);
    stream.setVersion(QDataStream::Qt_5_9);
    quint32 magic = 0;
    quint32 version = 0;
    QString workingDirectory;
    QStringList arguments;
    stream >> magic >> version >> workingDirectory >> arguments;
    if (stream.status() != QDataStream::Ok || !stream.atEnd() || magic != requestMagic
        || version != protocolVersion || !QDir::isAbsolutePath(workingDirectory)) {
        refuse(socket, tr("It is malformed."));
        return;
    }
    if (hasJob()) {
        refuse(socket, tr("The window is busy with the request of another start."));
        return;
    }
    m_job = socket;
    connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
        if (m_job == socket) {
            m_job.clear();
            emit jobAbandoned();
        }
    });
    emit jobRequested(arguments, workingDirectory);
}

void SingleInstance::refuse(QLocalSocket *socket, const QString &reason)
{
    socket->setProperty("requestTaken", true);
    const QString text = tr("The open window of Telvix live refused a request: %1").arg(reason);
    emit requestRefused(text);
    answer(socket, refusedExitCode, text);
}

void SingleInstance::refuseJob(const QString &reason)
{
    QLocalSocket *socket = m_job;
    m_job.clear();
    if (socket)
        refuse(socket, reason);
}

void SingleInstance::finishJob(int exitCode)
{
    QLocalSocket *socket = m_job;
    m_job.clear();
    if (socket)
        answer(socket, exitCode, QString());
}

void SingleInstance::answer(QLocalSocket *socket, int exitCode, const QString &message)
{
    QByteArray reply;
    QDataStream stream(&reply, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_5_9);
    stream << qint32(exitCode) << message;
    socket->write(frame(reply));
    // The answer must leave also when the window quits right after it.
    socket->waitForBytesWritten(1000);
    socket->disconnectFromServer();
}

} // namespace Orvand
