#pragma once

#include "connectionmodel.h"

#include <QCommandLineOption>
#include <QList>
#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QCommandLineParser;
class QCoreApplication;
class QTranslator;

namespace Orvand {
class ConnectionModelManager;
class SingleInstance;
class DataModelConverterManager;
class OutputFileChooser;
class OutputFormatChooser;
class StructuredDataModel;
} // namespace Orvand

// The application object of Telvix live: owns the connections, the data model and the
// converters, reads the command line (which can preset and lock the output format and
// file, so that another program can use this one to capture a single measurement),
// loads the translations and keeps the window geometry. The window itself is built by
// a subclass that implements the visual hooks.
class TelvixLive : public QObject
{
    Q_OBJECT

public:
    // The command line is the application's own.
    explicit TelvixLive(QCoreApplication *application);
    TelvixLive(QCoreApplication *application, const QStringList &arguments);
    ~TelvixLive() override;

    Orvand::ConnectionModelManager *connectionManager() const { return m_connectionManager.get(); }
    Orvand::StructuredDataModel *dataModel() const { return m_dataModel.get(); }
    Orvand::DataModelConverterManager *converterManager() const { return m_converterManager.get(); }

    bool parseFailed() const { return m_parseFailed; }
    // False when an option asked only for a box (about, help): no window then.
    bool runEventLoop() const { return m_runEventLoop; }
    QString helpText() const;
    QString aboutText() const;
    // What --about and --help ask for, the About text first as its box comes first;
    // empty when neither is given.
    QString requestedText() const;
    // Terminals, scripts and help2man look for the help on standard output and for a
    // command line mistake on standard error; a box alone reaches none of them, and
    // without a display there is no box at all.
    void writeCommandLineTextsToConsole() const;

    // Values given on the command line that the program cannot take, each named in a
    // sentence: an unknown output format, a switch that is neither true nor false. The
    // window warns about a format and goes on; without a window there is no going on.
    QStringList unusableValues() const;
    // Whether the command line asks for --about or --help, which a start answers itself.
    // Builds nothing but a parser.
    static bool asksForText(const QStringList &arguments);

    // Later starts hand their command lines to this window: it comes to the front and
    // takes the output format and file they give for one save, then returns to its own.
    void takeJobsFrom(Orvand::SingleInstance *instance);
    bool hasJob() const { return m_settingsBeforeJob.has_value(); }

    // Where the window goes so that it lies, frame included, within the available area
    // of one screen: the one it overlaps most, or the first (primary) one when it
    // overlaps none. A geometry saved on a larger screen, or the default one on a small
    // screen, would otherwise open partly out of reach. window holds the frame's top
    // left corner and the size within the frame, as moveWindow and resizeWindow take
    // them; the window moves first and shrinks only where moving is not enough.
    static QRect fittedWindowGeometry(const QRect &window, const QMargins &frame,
                                      const QList<QRect> &availableAreas);

    // Installs Qt's, the data layer's and the program's catalogues for language
    // (e.g. "de_DE"; empty = the system locale), the English plural forms underneath.
    void loadTranslations(const QString &language);

    virtual void showWindow() = 0;
    virtual void resizeWindow(const QSize &size) = 0;
    virtual void moveWindow(const QPoint &position) = 0;
    // Only ever switched on.
    virtual void setDebugMode(bool debugMode) = 0;
    virtual QSize windowSize() const = 0;
    virtual QPoint windowPosition() const = 0;
    virtual Orvand::OutputFileChooser *outputFileChooser() const = 0;
    virtual Orvand::OutputFormatChooser *outputFormatChooser() const = 0;
    // Modal boxes.
    virtual void showInformation(const QString &text, const QString &informativeText) = 0;
    virtual void showWarning(const QString &text, const QString &informativeText) = 0;
    virtual void showDataPage() = 0;
    // For the jobs of later starts; a window without them needs none of these.
    virtual void raiseWindow() {}
    // description tells what the job locks and that one save ends it; the user can
    // dismiss the job from there.
    virtual void showJob(const QString &description) { Q_UNUSED(description) }
    virtual void hideJob() {}
    virtual void appendToLog(const QString &text) { Q_UNUSED(text) }

public Q_SLOTS:
    void showAboutRequested();
    // Ends the connections' threads and remembers the window geometry.
    void onAboutToQuit();
    // A device that has just been opened brings its data to the front.
    void onErrorChanged(Orvand::ConnectionModel::ErrorType error,
                        Orvand::ConnectionModel::ActionType errorAction);
    // The user lets the job of a later start go unsaved.
    void dismissJob();

protected:
    // The last step of building the window: restores its geometry, then applies the
    // command line (explicit options after the ones they imply).
    void restoreWindowAndApplyCommandLine();

private:
    enum Option {
        OptionAbout,
        OptionDebug,
        OptionHelp,
        OptionOutputFile,
        OptionOutputFileUsereditable,
        OptionOutputFilenameAutogenerate,
        OptionOutputFilenameBasename,
        OptionOutputFilenameExtension,
        OptionOutputFormat,
        OptionOutputFormatUsereditable,
    };

    // What the output choosers hold, to return to after a job.
    struct OutputSettings
    {
        int converterIndex = 0;
        bool formatEditable = true;
        QString fileOrPath;
        bool fileEditable = true;
        bool autogenerate = true;
        QString baseName;
        QString extension;
    };

    static QList<QCommandLineOption> optionsWithoutDescriptions();
    void setApplicationData();
    void addOptions();
    bool isSet(Option option) const;
    bool isSet(const QCommandLineParser &parser, Option option) const;
    // The option is given with a non-empty value.
    bool hasValue(Option option) const;
    QString value(Option option) const;
    bool booleanValue(Option option) const;
    bool hasValue(const QCommandLineParser &parser, Option option) const;
    QString value(const QCommandLineParser &parser, Option option) const;
    bool booleanValue(const QCommandLineParser &parser, Option option) const;
    QStringList unusableValues(const QCommandLineParser &parser) const;
    bool isKnownFormat(const QString &name) const;
    QString incorrectParametersText() const;
    QString incorrectParametersText(const QString &error) const;
    void restoreGeometry();
    // Relative file names are taken from workingDirectory (empty: the program's own).
    void applyOutputFileOptions(const QCommandLineParser &parser, const QString &workingDirectory);
    void applyOutputFormatOptions(const QCommandLineParser &parser);
    void setFormatEditable(bool editable);

    void onJobRequested(const QStringList &arguments, const QString &workingDirectory);
    // Why a later start's command line cannot be taken; empty when it can.
    QString jobRefusal(const QCommandLineParser &parser) const;
    QString jobDescription() const;
    OutputSettings outputSettings() const;
    void restoreOutputSettings(const OutputSettings &settings);
    void endJob(const QString &logText);

    QCoreApplication *m_application; // not owned
    std::unique_ptr<QCommandLineParser> m_parser;
    std::unique_ptr<Orvand::ConnectionModelManager> m_connectionManager;
    std::unique_ptr<Orvand::StructuredDataModel> m_dataModel;
    std::unique_ptr<Orvand::DataModelConverterManager> m_converterManager;
    QList<QCommandLineOption> m_options;
    bool m_parseFailed = false;
    bool m_runEventLoop = true;
    bool m_formatEditable = true;
    Orvand::SingleInstance *m_instance = nullptr; // not owned
    std::optional<OutputSettings> m_settingsBeforeJob;
    QList<QTranslator *> m_translators; // children of the application
};
