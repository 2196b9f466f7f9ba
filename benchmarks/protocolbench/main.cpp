// Times building and writing the protocol of the demo's answers with one hour of trend
// (7200 answers at the 500 ms poll, the two recorded answers in turn as the serial
// simulator sends them: 23 values in three programs), and prints the time and the
// PDF's size. Run offscreen: QT_QPA_PLATFORM=offscreen.
#include "protocoldata.h"
#include "protocoldocument.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);
    const Telvix::DataMultiHash data = parsedAnswer("measurement_KorontaSTX.txt");
    Orvand::TrendRecorder recorder;
    recordTrend(recorder, {parsedAnswer("measurement_Dust.txt"), data},
                QDateTime::currentMSecsSinceEpoch() - 3600 * 1000, Orvand::TrendRecorder::defaultMaxAnswers);
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("protocol.pdf"));

    constexpr int runs = 7;
    QList<double> times;
    int charts = 0;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer clock;
        clock.start();
        const Orvand::ProtocolContent content = Orvand::ProtocolCollector::collect(data, Orvand::ProtocolFields(), &recorder);
        const Orvand::ProtocolDocument document(content);
        QString error;
        if (!document.writePdf(file, &error)) {
            out << "writing failed: " << error << Qt::endl;
            return 1;
        }
        times.append(double(clock.nsecsElapsed()) / 1e6);
        charts = int(content.charts.size());
    }
    std::sort(times.begin(), times.end());
    out << "values charted: " << charts << ", answers: " << recorder.answerTimes().size() << Qt::endl;
    out << "build and write: best " << QString::number(times.first(), 'f', 1) << " ms, median "
        << QString::number(times.at(runs / 2), 'f', 1) << " ms (target < 1000 ms)" << Qt::endl;
    out << "PDF size: " << QFileInfo(file).size() << " bytes (target < 1048576)" << Qt::endl;
    return 0;
}
