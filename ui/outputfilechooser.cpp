/*
 * Saves the converted text to a file on request. saveToFileRequested() fixes the text and a
 * proposed name first, then lets the user confirm the name in a dialog or uses it directly. Both
 * ways write through writeFile() and report the outcome to the status log. Success is also
 * announced by fileSaved(), a failure by a critical message. The path in m_fileOrPath links the
 * saves: its directory is the starting point for the next generated name.
 */
#include "outputfilechooser.h"

#include "datamodelconvertermanager.h"
#include "durablefiles.h"
#include "livestructureddatamodel.h"
#include "storedsetting.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>

namespace Orvand {

namespace {

const QString fileOrPathKey = QStringLiteral("OutputFileChooser/fileOrPath");
const QString autogenerateKey = QStringLiteral("OutputFileChooser/autogenerate");

// Asks the file system, so a directory that was removed after it was stored counts as a file name.
bool isExistingDirectory(const QString &path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

} // namespace

OutputFileChooser::OutputFileChooser(DataModelConverterManager *converterManager,
                                     StructuredDataModel *dataModel, QObject *parent)
    : QObject(parent)
    , m_converterManager(converterManager)
    , m_dataModel(dataModel)
{
    const QSettings settings;
    m_fileOrPath = settings.value(fileOrPathKey).toString();
    // Generation stays on until a stored choice says otherwise.
    m_autogenerate = settings.value(autogenerateKey, true).toBool();
}

void OutputFileChooser::setFileOrPath(const QString &path, bool store)
{
    m_fileOrPath = path;
    if (store)
        storeSetting(fileOrPathKey, path);
}

// An empty text selects the default base name in generatedFileName().
void OutputFileChooser::setBaseName(const QString &text)
{
    m_baseName = text;
}

// Expected without the dot, which generatedFileName() adds; an empty text stands for txt.
void OutputFileChooser::setExtension(const QString &text)
{
    m_extension = text;
}

void OutputFileChooser::setDebugMode(bool debugMode)
{
    m_debugMode = debugMode;
}

void OutputFileChooser::setAutogenerate(bool autogenerate, bool fromGui)
{
    m_autogenerate = autogenerate;
    if (!fromGui)
        return;
    // /data/run1.txt becomes /data here. An existing directory must be left out of this, because
    // absolutePath() would return its parent.
    if (!autogenerate && !isExistingDirectory(m_fileOrPath))
        setFileOrPath(QFileInfo(m_fileOrPath).absolutePath(), true);
    storeSetting(autogenerateKey, autogenerate);
}

void OutputFileChooser::setAutogenerate(bool autogenerate)
{
    setAutogenerate(autogenerate, false);
}

void OutputFileChooser::setUsereditable(bool usereditable)
{
    m_usereditable = usereditable;
}

QString OutputFileChooser::generatedFileName() const
{
    // A path that is not an existing directory is read as a file name: /data/old.txt and a missing
    // /data/new both give /data.
    const QString directory = isExistingDirectory(m_fileOrPath) ? m_fileOrPath
                                                                : QFileInfo(m_fileOrPath).absolutePath();
    // An empty directory gets no separator, which alone would point to the root directory.
    QString name = directory.isEmpty() ? QString() : directory + QDir::separator();

    QString base = m_baseName;
    if (base.isEmpty())
        base = tr("measurement");
    // Keeps the base from being empty if a catalogue translates the word to an empty text.
    if (base.isEmpty())
        base = QStringLiteral("measurement");
    name += base;

    const QList<QDate> dates = m_dataModel->dates();
    const QList<QTime> times = m_dataModel->times();
    const QDate date = dates.isEmpty() ? QDate() : dates.first();
    QTime time = times.isEmpty() ? QTime() : times.first();
    // The moment needs a valid date; a time alone is dropped. A date alone counts as midnight, so
    // base "run" with 5 March 2024 and no extension ends as run_20240305_000000.txt, and further
    // saves of such data propose the same name.
    if (date.isValid()) {
        if (!time.isValid())
            time = QTime(0, 0);
        const QDateTime moment(date, time);
        name += moment.toString(QStringLiteral("_yyyyMMdd")) + moment.toString(QStringLiteral("_HHmmss"));
    }

    name += QLatin1Char('.') + (m_extension.isEmpty() ? QStringLiteral("txt") : m_extension);
    return name;
}

bool OutputFileChooser::writeFile(const QString &fileName, const QString &text, QString *errorString)
{
    QSaveFile file(fileName);
    // Some targets (a share, a folder without create rights) only allow writing the
    // file itself; a failure there is still reported below.
    file.setDirectWriteFallback(true);
    // Encoded before writing because write() counts bytes: "ü" is one character but two bytes, so
    // the text's own length would not match.
    const QByteArray bytes = text.toUtf8();
    // The chain stops at the first failure, so commitDurably() is reached only when every byte was
    // accepted. On Windows the text mode writes each line feed as carriage return and line feed.
    const bool written = file.open(QIODevice::WriteOnly | QIODevice::Text)
        && file.write(bytes) == bytes.size() && Telvix::commitDurably(file);
    if (!written && errorString)
        *errorString = file.errorString();
    return written;
}

void OutputFileChooser::saveToFileRequested()
{
    // Taken before a dialog can open, so an answer that arrives while the user picks a name does
    // not change what is saved.
    const QString data = m_converterManager->convertedData();
    emit ongoingUserAction(true);
    // A file without a measurement would pass for one: under a single-measurement run
    // it would replace the caller's "nothing saved" result with an empty success.
    if (!m_converterManager->hasData()) {
        emit statusMessageChanged(tr("Nothing saved: there are no data"));
        showInformation(tr("There are no data to save."), QString());
        // This early way out has to end the user action itself, or listeners would stay paused.
        emit ongoingUserAction(false);
        return;
    }
    // The generated name also belongs to the data of this moment; without generation the stored
    // path is proposed unchanged.
    const QString proposal = m_autogenerate ? generatedFileName() : m_fileOrPath;
    if (m_usereditable)
        saveWithDialog(data, proposal);
    else
        saveToFixedFile(data, proposal);
    emit ongoingUserAction(false);
}

void OutputFileChooser::saveWithDialog(const QString &data, const QString &proposal)
{
    const QString chosen = askSaveFileName(proposal);
    // Cancelling writes nothing and logs nothing; the caller still ends the user action.
    if (chosen.isEmpty())
        return;
    QString errorString;
    if (!writeFile(chosen, data, &errorString)) {
        reportWriteFailure(chosen, errorString);
        showCritical(tr("Can't write to file %1.").arg(chosen), QString());
        return;
    }
    reportSaved(chosen);
    // Remembered only after a successful write, so a failed target does not become the next
    // proposal. With generation on, the next name takes just the directory from it; with
    // generation off, the same file is proposed again.
    setFileOrPath(chosen, true);
    emit fileSaved(chosen);
}

void OutputFileChooser::reportSaved(const QString &fileName)
{
    emit statusMessageChanged(tr("Saved %1 data to %2")
                                  .arg(m_converterManager->currentConverterName(),
                                       QDir::toNativeSeparators(QFileInfo(fileName).absoluteFilePath())));
}

// One arg() call fills all three places. With chained calls, a file name such as a%3.txt would get
// the error text inserted into it.
void OutputFileChooser::reportWriteFailure(const QString &fileName, const QString &errorString)
{
    emit statusMessageChanged(tr("Saving %1 data to %2 failed: %3")
                                  .arg(m_converterManager->currentConverterName(),
                                       QDir::toNativeSeparators(QFileInfo(fileName).absoluteFilePath()),
                                       errorString));
}

void OutputFileChooser::saveToFixedFile(const QString &data, const QString &fileName)
{
    // Makes the messages and fileSaved() independent of the working directory: out.txt used in
    // /data is announced as /data/out.txt.
    const QString absolute = QFileInfo(fileName).absoluteFilePath();
    QString errorString;
    if (!writeFile(fileName, data, &errorString)) {
        reportWriteFailure(fileName, errorString);
        showCritical(tr("Can't write to file %1.").arg(absolute), QString());
        return;
    }
    // The log entry and fileSaved() come before the message, so they do not wait for a
    // showInformation() that blocks. The name is not stored in the settings.
    reportSaved(fileName);
    emit fileSaved(absolute);
    if (m_debugMode)
        showInformation(tr("Saving data to file %1 succeeded.").arg(absolute), QString());
    else
        showInformation(tr("Saving data succeeded."), QString());
}

} // namespace Orvand
