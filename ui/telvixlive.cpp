/*
 * Runs the program behind its window: it parses the command line, owns the connections, the data
 * model and the converters, and applies the output options to the file and format choosers. The
 * constructor builds these in order of dependence, and restoreWindowAndApplyCommandLine() then
 * applies this start's own options. After takeJobsFrom(), later starts can send their options as a
 * job: onJobRequested() checks them, saves the current output settings and applies the new ones. A
 * save, a dismissal, the other program's end or quitting leads to endJob(), which restores the
 * settings and answers the waiting start.
 */
#include "telvixlive.h"

#include "connectionmodelmanager.h"
#include "consoleoutput.h"
#include "datamodelconvertermanager.h"
#include "livecatalogues.h"
#include "livestructureddatamodel.h"
#include "organization.h"
#include "outputfilechooser.h"
#include "outputformatchooser.h"
#include "singleinstance.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QSettings>
#include <QVariant>

#include <cstdio>

namespace {

const QString geometryGroup = QStringLiteral("TelvixLive");
const QString crlf = QStringLiteral("\r\n");

const QString applicationName = QStringLiteral("Telvix live");
const QString rightsHolder = QStringLiteral("Orvand GmbH, Messtechnik");

void writeToConsole(std::FILE *stream, QString text)
{
#ifndef Q_OS_WIN
    // The texts here are built with CRLF line ends, which only a Windows console gets unchanged.
    text.replace(crlf, QStringLiteral("\n"));
#endif
    // The parser pads the option column also where the description starts on the next line.
    static const QRegularExpression trailingBlanks(QStringLiteral("[ \\t]+(?=\r?\n)"));
    // The lookahead leaves the line break itself in place, so only the blanks before it go.
    text.remove(trailingBlanks);
    if (!text.endsWith(QLatin1Char('\n')))
        text += QLatin1Char('\n');
    Telvix::writeUtf8(stream, text);
}

} // namespace

TelvixLive::TelvixLive(QCoreApplication *application)
    : TelvixLive(application, application->arguments())
{
}

// The first entry of arguments must be the program's name, because QCommandLineParser::parse()
// skips it.
TelvixLive::TelvixLive(QCoreApplication *application, const QStringList &arguments)
    : m_application(application)
    , m_parser(std::make_unique<QCommandLineParser>())
{
    // Translations first: the connections name themselves in the user's language.
    loadTranslations(QString());
    // Needs the parser, whose description it sets, and must come before the first QSettings
    // object, which takes its storage location from the organization and application names.
    setApplicationData();
    m_connectionManager = std::make_unique<Orvand::ConnectionModelManager>();
    m_dataModel = std::make_unique<Orvand::StructuredDataModel>(m_connectionManager.get());
    m_converterManager = std::make_unique<Orvand::DataModelConverterManager>(m_dataModel.get());
    // Comes after the converter manager, whose converter names appear in the description of
    // --outputformat, and before the parse, which knows only the options added so far.
    addOptions();
    // Unlike process(), parse() does not end the program on an error, so the failure is kept and
    // reported once the window can show it.
    m_parseFailed = !m_parser->parse(arguments);

    connect(m_application, &QCoreApplication::aboutToQuit, this, &TelvixLive::onAboutToQuit);
    connect(m_connectionManager.get(), &Orvand::ConnectionModelManager::errorChanged, this,
            &TelvixLive::onErrorChanged);
}

TelvixLive::~TelvixLive()
{
    // Reverse order of construction: the converter manager was given the data model, and the data
    // model the connection manager.
    m_converterManager.reset();
    m_dataModel.reset();
    m_connectionManager.reset();
    m_parser.reset();
}

void TelvixLive::setApplicationData()
{
    QCoreApplication::setApplicationName(applicationName);
    QGuiApplication::setApplicationDisplayName(applicationName);
    // Lets the desktop match the window to the installed menu entry and its icon.
    QGuiApplication::setDesktopFileName(Telvix::desktopApplicationId());
    QCoreApplication::setOrganizationName(Telvix::organizationName());
    QCoreApplication::setOrganizationDomain(Telvix::organizationDomain());
    QCoreApplication::setApplicationVersion(QStringLiteral(TELVIX_VERSION));
    m_parser->setApplicationDescription(tr("Displays and exports live data from Orvand measurement devices."));
}

// Descriptions are left out so that the list needs neither translations nor converters, which lets
// asksForText() use it as well. A new option must take the same position here, in Option and in
// the descriptions of addOptions(), since they are matched by index.
QList<QCommandLineOption> TelvixLive::optionsWithoutDescriptions()
{
    // In the order of the Option values.
    const QList<QPair<const char *, const char *>> namesAndValues = {
        {"about", nullptr},
        {"debug", nullptr},
        {"help", nullptr},
        {"outputfile", "file"},
        {"outputfile-usereditable", "bool"},
        {"outputfilename-autogenerate", "bool"},
        {"outputfilename-basename", "basename"},
        {"outputfilename-extension", "extension"},
        {"outputformat", "format"},
        {"outputformat-usereditable", "bool"},
    };
    QList<QCommandLineOption> options;
    for (const auto &nameAndValue : namesAndValues) {
        QCommandLineOption option(QString::fromLatin1(nameAndValue.first));
        // A value name makes the parser demand a value: --outputfile without one is a parse error,
        // while --debug stays a plain switch.
        if (nameAndValue.second)
            option.setValueName(QString::fromLatin1(nameAndValue.second));
        options.append(option);
    }
    return options;
}

bool TelvixLive::asksForText(const QStringList &arguments)
{
    QCommandLineParser parser;
    const QList<QCommandLineOption> options = optionsWithoutDescriptions();
    parser.addOptions(options);
    // The result is ignored on purpose: an unknown option beside --help does not hide that help
    // was asked for.
    parser.parse(arguments);
    return parser.isSet(options.at(OptionAbout)) || parser.isSet(options.at(OptionHelp));
}

void TelvixLive::addOptions()
{
    // Each description starts on the line below its option in the help text.
    const QStringList descriptions = {
        tr("Displays information about this program."),
        tr("Displays additional debug informations. There should usually be no need to use this option."),
        tr("Displays this help."),
        tr("Sets output file name and/or output directory to <file>. <file> can contain a file "
           "name or a directory or both. If <file> is not empty, the option "
           "\"--outputfile-usereditable\" is set to \"false\". If furthermore <file> is not a "
           "directory, the option \"--outputfilename-autogenerate\" is set to \"false\" too. "
           "This behaviour can be overridden by setting these options explicitly."),
        tr("Allows changing output file name and output directory from application. "
           "Default value is \"true\"."),
        tr("Autogenerates output file names. Does not modify a given output directory. "
           "Default value is \"true\"."),
        tr("Sets custom base name for autogenerated output file names."),
        tr("Sets custom extension for autogenerated output file names."),
        tr("Sets output format. Allowed output formats are: %1. If a valid output format is "
           "given, the option \"--outputformat-usereditable\" is set to \"false\". This "
           "behaviour can be overridden by setting this option explicitly.")
            .arg(m_converterManager->converterNames()),
        tr("Allows changing output format from application. Default value is \"true\"."),
    };
    m_options = optionsWithoutDescriptions();
    for (int i = 0; i < m_options.size(); ++i) {
        // Set before addOption(), which copies the option. m_options keeps the same objects for
        // later lookups and for the parser of each job.
        m_options[i].setDescription(crlf + descriptions.at(i));
        m_parser->addOption(m_options.at(i));
    }
}

QString TelvixLive::helpText() const
{
    return m_parser->helpText();
}

QString TelvixLive::aboutText() const
{
    QString text = QGuiApplication::applicationDisplayName() + crlf;
    text += m_parser->applicationDescription() + crlf;
    text += tr("Program version: ") + QCoreApplication::applicationVersion() + crlf + crlf;
    text += tr("Copyright: ") + rightsHolder + crlf;
    text += tr("Email: ") + Telvix::supportAddress() + crlf + crlf + crlf;
    text += tr("Disclaimer:") + crlf;
    text += tr("This program is provided as is, without warranty of any kind, express or implied. "
               "Use it at your own risk.")
        + crlf + crlf;
    text += tr("The values shown and exported by this program are copies of the data that the "
               "measurement device sent. They do not replace the device's own display and printout.")
        + crlf + crlf;
    text += tr("Check every exported measurement before you pass it on or base a decision on it.")
        + crlf + crlf;
    text += tr("In no event shall the authors be liable for any claim, damages or other liability "
               "arising from the use of this program.");
    return text;
}

QString TelvixLive::requestedText() const
{
    QStringList texts;
    // The extra line end closes the last line of the about text. With both options set, the join
    // adds another one, which leaves a blank line before the help.
    if (isSet(OptionAbout))
        texts.append(aboutText() + crlf);
    if (isSet(OptionHelp))
        texts.append(helpText());
    return texts.join(crlf);
}

void TelvixLive::writeCommandLineTextsToConsole() const
{
    // The error goes to standard error and the requested texts to standard output, so redirected
    // output holds only what was asked for.
    if (m_parseFailed)
        writeToConsole(stderr, incorrectParametersText());
    const QString text = requestedText();
    if (!text.isEmpty())
        writeToConsole(stdout, text);
}

QString TelvixLive::incorrectParametersText() const
{
    return incorrectParametersText(m_parser->errorText());
}

QString TelvixLive::incorrectParametersText(const QString &error) const
{
    return tr("%1 %2").arg(tr("Application called with incorrect parameters."), error);
}

bool TelvixLive::isSet(Option option) const
{
    return isSet(*m_parser, option);
}

// The variants with a parser argument serve this start's command line and that of a job alike,
// because both parsers were given m_options.
bool TelvixLive::isSet(const QCommandLineParser &parser, Option option) const
{
    return parser.isSet(m_options.at(option));
}

bool TelvixLive::hasValue(Option option) const
{
    return hasValue(*m_parser, option);
}

QString TelvixLive::value(Option option) const
{
    return value(*m_parser, option);
}

bool TelvixLive::booleanValue(Option option) const
{
    return booleanValue(*m_parser, option);
}

bool TelvixLive::hasValue(const QCommandLineParser &parser, Option option) const
{
    const QCommandLineOption &o = m_options.at(option);
    // An empty value counts as not given: --outputfile= is set, yet leaves the output file as it
    // was.
    return parser.isSet(o) && !parser.value(o).isEmpty();
}

QString TelvixLive::value(const QCommandLineParser &parser, Option option) const
{
    return parser.value(m_options.at(option));
}

bool TelvixLive::booleanValue(const QCommandLineParser &parser, Option option) const
{
    // QVariant reads an empty text, "0" and "false" in either case as false and every other text
    // as true, so "no" would turn a switch on. unusableValues() reports such texts, and callers
    // ask hasValue() first.
    return QVariant(value(parser, option)).toBool();
}

QStringList TelvixLive::unusableValues() const
{
    return unusableValues(*m_parser);
}

// Returns one message for each value that cannot be used and an empty list when there is nothing
// to report. It changes no setting, so a job can be judged before it is applied.
QStringList TelvixLive::unusableValues(const QCommandLineParser &parser) const
{
    QStringList problems;
    if (hasValue(parser, OptionOutputFormat) && !isKnownFormat(value(parser, OptionOutputFormat))) {
        problems.append(tr("The requested output format \"%1\" is unknown.").arg(value(parser, OptionOutputFormat))
                        + QLatin1Char(' ')
                        + tr("Allowed output formats are: %1.").arg(m_converterManager->converterNames()));
    }
    static const QStringList switchTexts = {QStringLiteral("true"), QStringLiteral("false"), QStringLiteral("1"),
                                            QStringLiteral("0")};
    for (const Option option : {OptionOutputFileUsereditable, OptionOutputFilenameAutogenerate,
                                OptionOutputFormatUsereditable}) {
        const QString text = value(parser, option);
        // Empty values pass, as they are ignored when the options are applied.
        if (hasValue(parser, option) && !switchTexts.contains(text, Qt::CaseInsensitive)) {
            problems.append(tr("The value \"%1\" of the option --%2 is neither true nor false.")
                                .arg(text, m_options.at(option).names().constFirst()));
        }
    }
    return problems;
}

// Only looks the name up, without regard to case, and leaves the current converter selected,
// unlike setConverterByName().
bool TelvixLive::isKnownFormat(const QString &name) const
{
    const QList<Orvand::DataModelConverter *> converters = m_converterManager->converters();
    for (const Orvand::DataModelConverter *converter : converters) {
        if (converter->name().compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

void TelvixLive::restoreWindowAndApplyCommandLine()
{
    restoreGeometry();
    writeCommandLineTextsToConsole();

    // A failed parse is only a warning: the options that the parser did recognize are still
    // applied below.
    if (m_parseFailed)
        showWarning(incorrectParametersText(), m_parser->helpText());
    if (isSet(OptionAbout)) {
        showAboutRequested();
        m_runEventLoop = false;
    }
    if (isSet(OptionDebug))
        setDebugMode(true);
    if (isSet(OptionHelp)) {
        showInformation(m_parser->helpText(), QString());
        m_runEventLoop = false;
    }
    // With no working directory given, a relative file name stays as typed and refers to this
    // process's own current directory.
    applyOutputFileOptions(*m_parser, QString());
    applyOutputFormatOptions(*m_parser);
}

void TelvixLive::restoreGeometry()
{
    QSettings settings;
    settings.beginGroup(geometryGroup);
    // The defaults hold until onAboutToQuit() has stored a size and position under the same group
    // and keys.
    resizeWindow(settings.value(QStringLiteral("size"), QSize(640, 480)).toSize());
    moveWindow(settings.value(QStringLiteral("position"), QPoint(200, 200)).toPoint());
    settings.endGroup();
}

// Moves and, if need be, shrinks a window so that it fits with its frame into one screen area. The
// position is that of the frame, the size that of the content. For a 1920x1080 area at 0,0, a
// 640x480 window at 1800,900 and frame margins adding 16 and 38, the framed size is 656x518 and
// the window lands at 1264,562.
QRect TelvixLive::fittedWindowGeometry(const QRect &window, const QMargins &frame,
                                       const QList<QRect> &availableAreas)
{
    if (availableAreas.isEmpty())
        return window;
    const QRect framed(window.topLeft(), window.size().grownBy(frame));
    // The first area is used when the window overlaps none, for example after its screen was
    // removed.
    QRect area = availableAreas.first();
    qint64 largestOverlap = 0;
    for (const QRect &candidate : availableAreas) {
        const QRect overlap = candidate.intersected(framed);
        const qint64 overlapArea = qint64(overlap.width()) * overlap.height();
        // The area covering most of the window wins; on a tie the earlier one in the list stays.
        if (overlapArea > largestOverlap) {
            largestOverlap = overlapArea;
            area = candidate;
        }
    }
    // The frame is taken off the area first, because the result is a content size.
    const QSize size = window.size().boundedTo(area.size().shrunkBy(frame));
    const QSize framedSize = size.grownBy(frame);
    // A window larger than the area keeps its top left corner (and so its title bar)
    // on the screen.
    const int x = qMax(area.left(), qMin(window.x(), area.left() + area.width() - framedSize.width()));
    // Top plus height is used because QRect::bottom() lies one pixel higher for historical reasons
    // in Qt.
    const int y = qMax(area.top(), qMin(window.y(), area.top() + area.height() - framedSize.height()));
    return QRect(QPoint(x, y), size);
}

void TelvixLive::applyOutputFileOptions(const QCommandLineParser &parser, const QString &workingDirectory)
{
    Orvand::OutputFileChooser *fileChooser = outputFileChooser();
    // The file option comes first because it implies values for editing and autogeneration, which
    // the explicit options below may then override.
    if (hasValue(parser, OptionOutputFile)) {
        QString file = value(parser, OptionOutputFile);
        // A job's relative name refers to the directory of the start that sent it, not to that of
        // the window: "a.csv" sent from /home/u becomes /home/u/a.csv.
        if (!workingDirectory.isEmpty() && QDir::isRelativePath(file))
            file = QDir(workingDirectory).filePath(file);
        fileChooser->setFileOrPath(file, false);
        fileChooser->setUsereditable(false);
        // An existing directory turns autogeneration on. Any other path, including a directory
        // that does not exist yet, is taken as a file name and turns it off.
        fileChooser->setAutogenerate(QFileInfo(file).isDir(), false);
    }
    if (hasValue(parser, OptionOutputFileUsereditable))
        fileChooser->setUsereditable(booleanValue(parser, OptionOutputFileUsereditable));
    if (hasValue(parser, OptionOutputFilenameAutogenerate))
        fileChooser->setAutogenerate(booleanValue(parser, OptionOutputFilenameAutogenerate), false);
    if (hasValue(parser, OptionOutputFilenameBasename))
        fileChooser->setBaseName(value(parser, OptionOutputFilenameBasename));
    if (hasValue(parser, OptionOutputFilenameExtension))
        fileChooser->setExtension(value(parser, OptionOutputFilenameExtension));
}

void TelvixLive::applyOutputFormatOptions(const QCommandLineParser &parser)
{
    if (hasValue(parser, OptionOutputFormat)) {
        const QString format = value(parser, OptionOutputFormat);
        // Only a format that was found locks the choice; an unknown one leaves the editable state
        // alone and is reported.
        if (m_converterManager->setConverterByName(format)) {
            setFormatEditable(false);
        } else {
            showWarning(tr("The requested output format \"%1\" is unknown.").arg(format),
                        tr("Allowed output formats are: %1.").arg(m_converterManager->converterNames()));
        }
    }
    // Applied last, so that an explicit setting overrides the lock that a valid format brings.
    if (hasValue(parser, OptionOutputFormatUsereditable))
        setFormatEditable(booleanValue(parser, OptionOutputFormatUsereditable));
}

void TelvixLive::setFormatEditable(bool editable)
{
    // Kept here as well because outputSettings() reads it when a job begins.
    m_formatEditable = editable;
    outputFormatChooser()->setUsereditable(editable);
}

void TelvixLive::takeJobsFrom(Orvand::SingleInstance *instance)
{
    // endJob() uses the instance only while a job's earlier settings are saved, so a window that
    // takes no jobs never touches it.
    m_instance = instance;
    connect(instance, &Orvand::SingleInstance::jobRequested, this, &TelvixLive::onJobRequested);
    connect(instance, &Orvand::SingleInstance::requestRefused, this, [this](const QString &text) {
        qWarning("%s", qUtf8Printable(text));
        appendToLog(text);
    });
    // The instance has already forgotten the job when this signal comes, so the finishJob() in
    // endJob() sends nothing and only the settings are restored.
    connect(instance, &Orvand::SingleInstance::jobAbandoned, this,
            [this] { endJob(tr("The program that asked for a capture ended before the save.")); });
    // Saves without a job arrive here too; endJob() returns at once for them.
    connect(outputFileChooser(), &Orvand::OutputFileChooser::fileSaved, this,
            [this] { endJob(tr("The capture for another program ended with the save.")); });
}

// Each request must lead to one refuseJob() or finishJob(), at once or through endJob(). Without
// it the other start would go on waiting, and further requests would be refused as the window
// stays busy.
void TelvixLive::onJobRequested(const QStringList &arguments, const QString &workingDirectory)
{
    QCommandLineParser parser;
    parser.addOptions(m_options);
    // The sender leaves out the program's name, but parse() skips the first entry, so one is put
    // in front; otherwise the first option would be lost.
    const QString refusal = parser.parse(QStringList{QCoreApplication::applicationFilePath()} + arguments)
        ? jobRefusal(parser)
        : incorrectParametersText(parser.errorText());
    if (!refusal.isEmpty()) {
        m_instance->refuseJob(refusal);
        return;
    }
    raiseWindow();
    // A start without output options only asks for the window.
    if (parser.optionNames().isEmpty()) {
        // No setting has been touched yet, so the answer can go out without endJob().
        m_instance->finishJob(0);
        return;
    }
    // Must precede the options, or the job's own values would be restored later. A filled value
    // also marks that a job is running.
    m_settingsBeforeJob = outputSettings();
    applyOutputFileOptions(parser, workingDirectory);
    applyOutputFormatOptions(parser);
    // Read back from the choosers after the options were applied, so the text names the settings
    // in force.
    const QString description = jobDescription();
    appendToLog(description);
    showJob(description);
}

QString TelvixLive::jobRefusal(const QCommandLineParser &parser) const
{
    // Returns an empty text when the job can be taken. QCommandLineParser accepts positional
    // arguments without an error, so they have to be caught here.
    const QStringList positional = parser.positionalArguments();
    if (!positional.isEmpty())
        return incorrectParametersText(tr("Unexpected argument '%1'.").arg(positional.constFirst()));
    // Debug mode cannot be switched off again, --about and --help are answered by the
    // start itself.
    const QList<Option> outsideJobs = {OptionAbout, OptionDebug, OptionHelp};
    for (const Option option : outsideJobs) {
        if (isSet(parser, option))
            return tr("The open window takes no option --%1.").arg(m_options.at(option).names().constFirst());
    }
    // A single unusable value refuses the whole job, whereas this start's own unknown format only
    // brings a warning.
    const QStringList problems = unusableValues(parser);
    return problems.join(QLatin1Char(' '));
}

QString TelvixLive::jobDescription() const
{
    const Orvand::OutputFileChooser *fileChooser = outputFileChooser();
    QString file = tr("of your choice");
    // While the user may edit the file, no name is promised. Otherwise it is the generated name or
    // the fixed path, depending on autogeneration.
    if (!fileChooser->usereditable())
        file = fileChooser->autogenerate() ? fileChooser->generatedFileName() : fileChooser->fileOrPath();
    const QString format = m_converterManager->converters().at(m_converterManager->currentIndex())->name();
    return tr("A capture for another program: format %1, file %2. One save ends it.")
        .arg(format, QDir::toNativeSeparators(file));
}

// Takes a copy of what a job can change. A field added to OutputSettings must be read here and
// written in restoreOutputSettings(), or a job's value would outlast the job.
TelvixLive::OutputSettings TelvixLive::outputSettings() const
{
    const Orvand::OutputFileChooser *fileChooser = outputFileChooser();
    OutputSettings settings;
    settings.converterIndex = m_converterManager->currentIndex();
    settings.formatEditable = m_formatEditable;
    settings.fileOrPath = fileChooser->fileOrPath();
    settings.fileEditable = fileChooser->usereditable();
    settings.autogenerate = fileChooser->autogenerate();
    settings.baseName = fileChooser->baseName();
    settings.extension = fileChooser->extension();
    return settings;
}

void TelvixLive::restoreOutputSettings(const OutputSettings &settings)
{
    Orvand::OutputFileChooser *fileChooser = outputFileChooser();
    // Every field is written back, whether or not the job changed it.
    m_converterManager->setConverterIndex(settings.converterIndex);
    setFormatEditable(settings.formatEditable);
    fileChooser->setFileOrPath(settings.fileOrPath, false);
    fileChooser->setUsereditable(settings.fileEditable);
    fileChooser->setAutogenerate(settings.autogenerate, false);
    fileChooser->setBaseName(settings.baseName);
    fileChooser->setExtension(settings.extension);
}

void TelvixLive::endJob(const QString &logText)
{
    // Makes the call harmless without a job, so saving, dismissing and quitting need not check
    // first.
    if (!m_settingsBeforeJob)
        return;
    restoreOutputSettings(*m_settingsBeforeJob);
    // Cleared before the answer goes out, so a repeated call does nothing and the next job saves
    // its settings afresh.
    m_settingsBeforeJob.reset();
    hideJob();
    appendToLog(logText);
    // Closing the window or letting the job go ends it as closing a window of its own
    // would have ended a start of its own.
    m_instance->finishJob(0);
}

void TelvixLive::dismissJob()
{
    endJob(tr("The capture for another program was dismissed."));
}

void TelvixLive::showAboutRequested()
{
    showInformation(aboutText(), QString());
}

void TelvixLive::onAboutToQuit()
{
    // Comes first so that a waiting start gets its answer before the connections are told to stop.
    dismissJob();
    m_connectionManager->onAboutToQuit();
    QSettings settings;
    settings.beginGroup(geometryGroup);
    settings.setValue(QStringLiteral("size"), windowSize());
    settings.setValue(QStringLiteral("position"), windowPosition());
    settings.endGroup();
}

void TelvixLive::onErrorChanged(Orvand::ConnectionModel::ErrorType error,
                                Orvand::ConnectionModel::ActionType errorAction)
{
    // The signal also reports success, as ErrorNone together with the finished action; only a
    // successful open switches to the data page.
    if (error == Orvand::ConnectionModel::ErrorNone && errorAction == Orvand::ConnectionModel::ActionOpen)
        showDataPage();
}

void TelvixLive::loadTranslations(const QString &language)
{
    // Adds to the translators already held and removes none.
    m_translators += Orvand::installLiveCatalogues(m_application, language);
}
