#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <optional>

class QLocalServer;
class QLockFile;
class QLocalSocket;

namespace Orvand {

// One window per user and display. The window listens on a local socket in the user's
// runtime folder; a later start hands its command line to it and waits until the
// window has done that job, so that a program which starts us for one measurement
// still gets its answer, although only the open window can reach the instrument.
//
// The socket is the user's own (the runtime folder and the socket's rights), and every
// request is checked once more: it names an output file, which only the user who sees
// the window may choose.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    explicit SingleInstance(QObject *parent = nullptr);
    ~SingleInstance() override;

    // The socket's path, named after the user and the display; empty where the user has
    // no runtime folder. Tests give every run a folder of its own.
    static QString serverName();

    // For a later start: hands arguments (without the program's name) to the window that
    // listens and waits, without a time limit, for the end of the job. Nothing when no
    // window listens. A text for standard error lands in message. The start lock is let
    // go as soon as the window has the request, so that further starts need not wait.
    static std::optional<int> handOver(const QStringList &arguments, const QString &workingDirectory,
                                       QLockFile *startLock, QString *message);

    // Replaces a socket that a crashed window left behind; call it only while no other
    // start can listen (under the start lock).
    bool listen();
    bool isListening() const;
    bool hasJob() const { return !m_job.isNull(); }

    // Answers the start that waits for the current job and lets the next one in. reason
    // is a sentence that the refusal quotes.
    void refuseJob(const QString &reason);
    void finishJob(int exitCode);

Q_SIGNALS:
    // A well-formed request of the user's own; the receiver answers it with refuseJob or,
    // once the job is done, finishJob.
    void jobRequested(const QStringList &arguments, const QString &workingDirectory);
    // A request that was not acted on, with the reason; for the log. The waiting start
    // gets the same text.
    void requestRefused(const QString &text);
    // The waiting start went away before its job was done.
    void jobAbandoned();

private:
    void onNewConnection();
    void onReadyRead(QLocalSocket *socket);
    void refuse(QLocalSocket *socket, const QString &reason);
    static void answer(QLocalSocket *socket, int exitCode, const QString &message);

    QLocalServer *m_server; // child
    QPointer<QLocalSocket> m_job;
};

} // namespace Orvand
