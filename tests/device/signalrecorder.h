/*
 * Lambdas connected to seven signals turn the arguments into text and hand it to log, which
 * appends it to lines. Enum values appear as numbers, and the connection pointer is left out. Only
 * signals sent after construction are recorded, so a test must do its preparation before it
 * creates the recorder.
 */
#pragma once

// Writes every signal of a connection as one line, in the order they arrive, so
// that whole sequences can be compared at once.

#include "connection.h"

#include <QObject>
#include <QStringList>

class SignalRecorder : public QObject
{
    Q_OBJECT

public:
    explicit SignalRecorder(Telvix::Connection *connection)
    {
        using namespace Telvix;
        connect(connection, &Connection::searchResultListChanged, this,
                [this](const SearchResultList &list) { log(QStringLiteral("list %1").arg(list.size())); });
        connect(connection, &Connection::receivedSerialDataChanged, this,
                [this](const QByteArray &received, Connection *, const QString &address,
                       const QByteArray &written) {
                    // Passing the three texts in one arg call fills all places at once. Chained
                    // calls would treat a "%3" inside the received bytes as a place to fill.
                    log(QStringLiteral("received %1 [%2] <- %3")
                            .arg(address, QString::fromLatin1(received), QString::fromLatin1(written)));
                });
        connect(connection, &Connection::receivedGattDataChanged, this,
                [this](const QByteArray &received, Connection *, const QString &address) {
                    log(QStringLiteral("gatt %1 [%2]").arg(address, QString::fromLatin1(received)));
                });
        connect(connection, &Connection::currentActionChanged, this,
                [this](ActionType action, Connection *, const QString &address) {
                    log(QStringLiteral("action %1 %2").arg(action).arg(address));
                });
        connect(connection, &Connection::errorChanged, this,
                [this](ErrorType error, ActionType action, Connection *, const QString &address) {
                    log(QStringLiteral("error %1 of %2 %3").arg(error).arg(action).arg(address));
                });
        connect(connection, &Connection::statusMessageChanged, this,
                [this](const QString &message, Connection *, const QString &address) {
                    log(QStringLiteral("status %1 %2").arg(message, address));
                });
        connect(connection, &Connection::connectedStatusChanged, this,
                [this](bool connected, Connection *, const QString &address) {
                    log(QStringLiteral("connected %1 %2").arg(int(connected)).arg(address));
                });
    }

    QStringList lines;

private:
    // Trimming removes the blank left by an empty address: "action 1 " becomes "action 1". Blanks
    // inside a line stay, hence the double one in "received  [] <-".
    void log(const QString &line) { lines << line.trimmed(); }
};
