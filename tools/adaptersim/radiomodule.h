#pragma once

#include "answersource.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QTextStream>
#include <QTimer>

#include <memory>

// A Bluetooth Smart instrument within reach of the radio: its advertised name, its
// address and the DATA1 answers of its generation.
struct SimulatedInstrument
{
    QString name;        // advertised, for example "Meter_12345"
    QByteArray address;  // twelve hexadecimal digits
    int signalStrength;  // carried in the discovery line
    std::shared_ptr<AnswerSource> answers;
    Telvix::Data1Dialect generation;
};

// The radio module behind the adapter. In command mode it reads lines ended by CR and
// answers the commands "AT", "ATDILE", "ATDMLE,<address>,1", "ATDC" and "ATDH"; once
// connected it passes bytes to the instrument and its answers back, until CR "+++" CR
// returns it to command mode.
class RadioModule : public QObject
{
    Q_OBJECT

public:
    struct Options
    {
        int discoveryMs = 400;     // how long a discovery takes
        bool discoveryFails = false;
        int connectMs = 200;       // how long a connection takes to come up
        bool neverConnects = false;
        bool ignoresEscape = false; // no "OK" after the escape: it stays in data mode
        bool silentDisconnect = false; // "ATDC"/"ATDH" drop the connection without a reply
        bool repeatsDiscovery = false; // every device heard twice, then with another strength
        bool cutsAnswers = false;      // instrument answers lose their second half
        int pieces = 1;             // each instrument answer goes out in this many pieces
        int pauseMs = 100;          // between two pieces
        bool quiet = false;
    };

    RadioModule(const QList<SimulatedInstrument> &instruments, const Options &options,
                QObject *parent = nullptr);

    // The discovery line for an instrument, without its line end.
    static QByteArray discoveryLine(const SimulatedInstrument &instrument);

    void receive(const QByteArray &bytes);

Q_SIGNALS:
    void output(const QByteArray &bytes);

private:
    void receiveCommandByte(char byte);
    void receiveDataByte(char byte);
    void runCommand(const QByteArray &line);
    void finishDiscovery();
    void finishConnect();
    bool dropConnection();
    void answerInstrumentRequest();
    void sendPieces(const QByteArray &bytes);
    void reply(const QByteArray &text);
    void log(const QString &text);

    QList<SimulatedInstrument> m_instruments;
    Options m_options;
    QByteArray m_line;
    bool m_dataMode = false;
    int m_connected = -1;     // index of the connected instrument
    int m_connecting = -1;    // index of the instrument being connected
    QByteArray m_recentData;  // the last bytes in data mode, to find the escape and requests
    QTimer m_discoveryTimer;
    QTimer m_connectTimer;
    QList<QByteArray> m_pieces;
    QTimer m_pieceTimer;
    QTextStream m_log;
};
