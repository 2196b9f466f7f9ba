#pragma once

#include "answersource.h"
#include "pseudoterminal.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QList>
#include <QObject>
#include <QSocketNotifier>
#include <QTextStream>
#include <QTimer>

#include <memory>

// Behaves like an instrument behind a serial line: every "DATA1" that arrives on the
// pseudo-terminal is answered in the framing of the chosen generation, optionally
// late, in pieces, broken or not at all.
class InstrumentSimulator : public QObject
{
    Q_OBJECT

public:
    enum class Fault { None, Garbage, Incomplete, Silent };

    struct Options
    {
        Telvix::Data1Dialect generation = Telvix::Data1Dialect::Current;
        int pieces = 1;       // each answer goes out in this many pieces
        int pauseMs = 100;    // between two pieces
        int delayMs = 0;      // before a faulty answer starts
        Fault fault = Fault::None;
        int faultCount = 0;   // requests that get the delay and the fault; 0: all
        int exitAfter = 0;    // leave after this many answers, as an unplugged port; 0: never
        bool quiet = false;
    };

    InstrumentSimulator(AnswerSource *answers, const Options &options, QObject *parent = nullptr);

    // Opens the pseudo-terminal and starts listening; false with errorString() otherwise.
    bool start();
    QString portPath() const { return m_terminal.slavePath(); }
    QString errorString() const { return m_terminal.errorString(); }

    // Bytes that no framing can ever complete: the length announces far more than follows.
    static QByteArray garbage();

Q_SIGNALS:
    void finished();

private:
    struct Piece
    {
        int pauseBeforeMs;
        QByteArray bytes;
        bool endsAnswer;
    };

    void onReadable();
    void answerRequest();
    QByteArray answerBytes(bool faulty);
    void queueAnswer(const QByteArray &bytes, int delayMs);
    void sendNextPiece();
    void writeToPort(const QByteArray &bytes);
    void leaveWhenDelivered();
    void log(const QString &text);

    AnswerSource *m_answers;
    Options m_options;
    PseudoTerminal m_terminal;
    std::unique_ptr<QSocketNotifier> m_readNotifier;
    QByteArray m_input;
    int m_requests = 0;
    int m_answersSent = 0;
    QList<Piece> m_outgoing;
    QTimer m_pieceTimer;
    QTimer m_leaveTimer;
    QDeadlineTimer m_leaveDeadline;
    QTextStream m_log;
};
