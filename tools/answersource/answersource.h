#pragma once

#include "data1parser.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// The DATA1 texts the simulated instrument answers with, in the line ends of its
// generation. Telvix::frameAnswer (data1framing.h) puts the generation's framing around
// them for the line.
class AnswerSource
{
public:
    explicit AnswerSource(Telvix::Data1Dialect generation);

    // Answers in turn with these files, one DATA1 text each. Line ends are adapted to
    // the generation; every other byte is sent as stored.
    bool loadFiles(const QStringList &paths);
    // The two answers recorded from two current-generation instruments.
    bool loadRecordedAnswers();
    // One recorded current-generation instrument whose answers alternate between its two
    // measurement programs (the blocks of its recorded answer).
    bool loadRecordedInstrument();
    // Fresh values for every answer, computed like the demo connection's.
    void useGenerator();

    QByteArray nextText();
    // "<type>, serial number <number>" of every instrument the answers come from, once
    // each, in the order of the answers.
    QStringList identities() const;
    QString errorString() const { return m_errorString; }

    static QByteArray generatedText(Telvix::Data1Dialect generation, int counter, int random,
                                    const QDateTime &moment);
    static QByteArray withLineEnds(QByteArray text, Telvix::Data1Dialect generation);
    static QString generationName(Telvix::Data1Dialect generation);
    // The generation a name from generationName() stands for; false for any other text.
    static bool generationFromName(const QString &name, Telvix::Data1Dialect &generation);

private:
    Telvix::Data1Dialect m_generation;
    QList<QByteArray> m_texts; // empty: generate
    int m_next = 0;
    int m_counter = 10;
    QString m_errorString;
};
