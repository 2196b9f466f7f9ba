/*
 * Supplies the texts an instrument answers with, either loaded from files or made up for its
 * generation. Loading fills m_texts and nextText then cycles through them; while m_texts is empty
 * it generates a new text each time. Generated texts start from the demo answer of the current
 * generation and are rewritten for the older ones. Framing is left to the caller, but loading
 * keeps to the size a frame can hold.
 */
#include "answersource.h"

#include "connectiondemo.h"

#include <QFile>
#include <QHash>
#include <QRandomGenerator>

using Telvix::Data1Dialect;

namespace {

// The largest text whose frame still fits the two length bytes of every generation.
constexpr int maximumTextSize = 0xFFFF - 3;

// Reads lines of the form id;value. The first line with an id wins, lines without an id are
// skipped, and a value keeps further semicolons: "4;a;b" gives "a;b" under 4.
QHash<QByteArray, QByteArray> valuesById(const QByteArray &text)
{
    QHash<QByteArray, QByteArray> values;
    const QList<QByteArray> lines = text.split('\n');
    for (const QByteArray &line : lines) {
        const int separator = line.indexOf(';');
        if (separator > 0 && !values.contains(line.left(separator)))
            values.insert(line.left(separator), line.mid(separator + 1).trimmed());
    }
    return values;
}

} // namespace

AnswerSource::AnswerSource(Data1Dialect generation)
    : m_generation(generation)
{
}

bool AnswerSource::loadFiles(const QStringList &paths)
{
    // Collected apart from m_texts, so a failure halfway leaves the previous answers in use.
    QList<QByteArray> texts;
    for (const QString &path : paths) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            m_errorString = path + QLatin1String(": ") + file.errorString();
            return false;
        }
        const QByteArray text = withLineEnds(file.readAll(), m_generation);
        // Measured after the conversion, because CR LF makes a text longer: 65000 bytes with 1000
        // bare LF grow to 66000, over the limit of 65532.
        if (text.size() > maximumTextSize) {
            m_errorString = path + QLatin1String(": too long for one answer");
            return false;
        }
        texts.append(text);
    }
    m_texts = texts;
    m_next = 0;
    return true;
}

bool AnswerSource::loadRecordedAnswers()
{
    // Makes sure the embedded files are registered even when they are linked in from a static
    // library.
    Q_INIT_RESOURCE(demodata);
    const QString folder = QStringLiteral(":/core/connection/implementations/demodata/");
    return loadFiles({folder + QLatin1String("measurement_KorontaSTX.txt"),
                      folder + QLatin1String("measurement_Dust.txt")});
}

// Splits one recording into an answer per program. With device lines H and blocks A and B, the
// answers become H+A and H+B. With fewer than two blocks the recording stays a single answer.
bool AnswerSource::loadRecordedInstrument()
{
    Q_INIT_RESOURCE(demodata);
    if (!loadFiles({QStringLiteral(":/core/connection/implementations/demodata/measurement_KorontaSTX.txt")}))
        return false;
    // Device lines, then one block per program, each led by its application (id 115).
    const QByteArray end = m_generation == Data1Dialect::LegacyLf ? QByteArrayLiteral("\n") : QByteArrayLiteral("\r\n");
    const QList<QByteArray> lines = m_texts.first().split('\n');
    QList<QByteArray> head;
    QList<QList<QByteArray>> blocks;
    for (QByteArray line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty())
            continue;
        // This line opens a block and is also its first line; whatever comes before the first such
        // line is the head shared by all answers.
        if (line.startsWith("115;"))
            blocks.append(QList<QByteArray>());
        (blocks.isEmpty() ? head : blocks.last()).append(line);
    }
    if (blocks.size() < 2)
        return true;
    QList<QByteArray> texts;
    for (const QList<QByteArray> &block : qAsConst(blocks))
        texts.append((head + block).join(end) + end);
    m_texts = texts;
    return true;
}

QStringList AnswerSource::identities() const
{
    QList<QByteArray> texts = m_texts;
    // A sample just for reading the ids. It leaves m_counter alone, so asking for identities does
    // not shift the answers that follow.
    if (texts.isEmpty())
        texts.append(generatedText(m_generation, 10, 0, QDateTime::currentDateTime()));
    QStringList found;
    for (const QByteArray &text : qAsConst(texts)) {
        const QHash<QByteArray, QByteArray> values = valuesById(QByteArray(text).replace('\r', ""));
        // The ids differ between generations, so each lookup falls back to the next: a generated
        // crlf text has 80 and 244, an lf text has 80 and 3.
        const QByteArray type = values.value("241", values.value("80"));
        const QByteArray serial = values.value("248", values.value("244", values.value("3")));
        const QString identity = QStringLiteral("%1, serial number %2")
                                     .arg(QString::fromLatin1(type), QString::fromLatin1(serial));
        if (!found.contains(identity))
            found.append(identity);
    }
    return found;
}

void AnswerSource::useGenerator()
{
    // Stored texts take precedence in nextText, so they have to go. The counter is raised before
    // use, so the first generated answer has 11.
    m_texts.clear();
    m_counter = 10;
}

QByteArray AnswerSource::nextText()
{
    if (!m_texts.isEmpty()) {
        const QByteArray text = m_texts.at(m_next);
        // Two texts are taken as 0, 1, 0 and so on. The index stays valid because loading new
        // texts sets it back to 0.
        m_next = (m_next + 1) % m_texts.size();
        return text;
    }
    // Climbs to 40 and starts over at 10. The random number below lies between 0 and 500, both
    // included.
    m_counter = m_counter >= 40 ? 10 : m_counter + 1;
    const int random = int(QRandomGenerator::global()->bounded(501u));
    return generatedText(m_generation, m_counter, random, QDateTime::currentDateTime());
}

QByteArray AnswerSource::generatedText(Data1Dialect generation, int counter, int random,
                                       const QDateTime &moment)
{
    const QByteArray current = Orvand::ConnectionDemo::demoAnswer(counter, random, moment);
    if (generation != Data1Dialect::LegacyLf && generation != Data1Dialect::LegacyCrLf)
        return current;

    // The older generations name the model under id 80 and the serial number under
    // their own ids, count measurement applications differently and write other dates.
    const bool lf = generation == Data1Dialect::LegacyLf;
    const QHash<QByteArray, QByteArray> values = valuesById(current);
    // A day below ten has one digit for lf and two for crlf; the year has two digits for lf and
    // four for crlf.
    const QByteArray date = moment.date()
                                .toString(lf ? QStringLiteral("d.MM.yy") : QStringLiteral("dd.MM.yyyy"))
                                .toLatin1();
    // An id missing from the demo answer leaves its value empty, but the line is still written.
    // The serial number moves from id 248 to 3 or 244.
    const QList<QByteArray> lines = {
        lf ? QByteArrayLiteral("80;VIRESCO NG") : QByteArrayLiteral("80;KORONTA ST"),
        "242;" + values.value("242"),
        "243;" + values.value("243"),
        (lf ? "3;" : "244;") + values.value("248"),
        lf ? QByteArrayLiteral("115;25") : QByteArrayLiteral("115;3"),
        "4;" + values.value("4"),
        "1;" + date,
        "2;" + values.value("2"),
        "12;" + values.value("12"),
        "5;" + values.value("5"),
        "7;" + values.value("7"),
        "26;" + values.value("26"),
        "27;" + values.value("27"),
    };
    const QByteArray end = lf ? QByteArrayLiteral("\n") : QByteArrayLiteral("\r\n");
    return lines.join(end) + end;
}

QByteArray AnswerSource::withLineEnds(QByteArray text, Data1Dialect generation)
{
    // Goes down to bare LF first, because replacing LF directly in a CR LF text would give CR CR
    // LF. A text that already has the right line ends comes out unchanged.
    text.replace("\r\n", "\n");
    if (generation != Data1Dialect::LegacyLf)
        text.replace("\n", "\r\n");
    return text;
}

QString AnswerSource::generationName(Data1Dialect generation)
{
    switch (generation) {
    case Data1Dialect::LegacyLf: return QStringLiteral("lf");
    case Data1Dialect::LegacyCrLf: return QStringLiteral("crlf");
    default: return QStringLiteral("current");
    }
}

// Compares with generationName, so both directions use the same words; a new generation has to be
// added to that switch and to this list. The match is exact, including case, and without one
// generation keeps its value.
bool AnswerSource::generationFromName(const QString &name, Data1Dialect &generation)
{
    for (const Data1Dialect candidate : {Data1Dialect::Current, Data1Dialect::LegacyCrLf, Data1Dialect::LegacyLf}) {
        if (name == generationName(candidate)) {
            generation = candidate;
            return true;
        }
    }
    return false;
}
