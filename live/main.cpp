#include "consoleoutput.h"
#include "singleinstance.h"
#include "telvixlivewidget.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QLockFile>

#include <cstdio>
#include <optional>

namespace {

// Reads the command line like the window does, for the texts of --help and --about
// when there is no display to show a window or a box on. Nothing here calls the
// visual hooks: the command line is never applied to a window.
class TelvixLiveWithoutDisplay : public TelvixLive
{
    Q_OBJECT

public:
    using TelvixLive::TelvixLive;

    void showWindow() override {}
    void resizeWindow(const QSize &) override {}
    void moveWindow(const QPoint &) override {}
    void setDebugMode(bool) override {}
    QSize windowSize() const override { return {}; }
    QPoint windowPosition() const override { return {}; }
    Orvand::OutputFileChooser *outputFileChooser() const override { return nullptr; }
    Orvand::OutputFormatChooser *outputFormatChooser() const override { return nullptr; }
    void showInformation(const QString &, const QString &) override {}
    void showWarning(const QString &, const QString &) override {}
    void showDataPage() override {}
};

// Whether the window system can be reached. Qt would abort the process when it
// cannot; an explicitly chosen platform (offscreen, for instance) is taken as it is.
bool displayAvailable()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY")
        || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
#else
    return true;
#endif
}

// The exit code when --help or --about was answered on the console, or a mistake on
// the command line was named there; nothing when the window has to start. Without a
// display, the window's warning box could not name the mistake, and Qt would abort.
std::optional<int> answerOnConsole(int &argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const TelvixLiveWithoutDisplay telvixLive(&application);
    const bool answered = !telvixLive.requestedText().isEmpty();
    if (answered || telvixLive.parseFailed()) {
        telvixLive.writeCommandLineTextsToConsole();
        return answered ? 0 : 1;
    }
    const QStringList unusable = telvixLive.unusableValues();
    if (!unusable.isEmpty()) {
        Telvix::writeUtf8(stderr, QCoreApplication::translate("TelvixLive", "%1 %2")
                                      .arg(QCoreApplication::translate("TelvixLive",
                                                                       "Application called with incorrect parameters."),
                                           unusable.join(QLatin1Char(' ')))
                                      + QLatin1Char('\n'));
        return 1;
    }
    return std::nullopt;
}

// The exit code of the job that the window of this user and display did for this start;
// nothing when no window listens. --about and --help are this start's own to answer.
std::optional<int> handOverToRunningWindow(int &argc, char **argv, QLockFile *startLock)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (TelvixLive::asksForText(arguments))
        return std::nullopt;
    QString message;
    const std::optional<int> exitCode =
        Orvand::SingleInstance::handOver(arguments.mid(1), QDir::currentPath(), startLock, &message);
    if (!message.isEmpty())
        Telvix::writeUtf8(stderr, message + QLatin1Char('\n'));
    return exitCode;
}

} // namespace

int main(int argc, char *argv[])
{
    const bool display = displayAvailable();
    if (!display) {
        if (const std::optional<int> exitCode = answerOnConsole(argc, argv))
            return *exitCode;
    }
    // Held from the look for a window until this one listens, so that two starts at the
    // same moment do not both open a window.
    const QString serverName = display ? Orvand::SingleInstance::serverName() : QString();
    QLockFile startLock(serverName + QStringLiteral(".lock"));
    if (!serverName.isEmpty()) {
        startLock.tryLock(30000);
        if (const std::optional<int> exitCode = handOverToRunningWindow(argc, argv, &startLock))
            return *exitCode;
    }
    QApplication application(argc, argv);
    Orvand::SingleInstance instance;
    // The window object goes before the application object and the instance.
    TelvixLiveWidget telvixLive(&application);
    if (!telvixLive.runEventLoop())
        return 0;
    if (startLock.isLocked() && instance.listen())
        telvixLive.takeJobsFrom(&instance);
    startLock.unlock();
    telvixLive.showWindow();
    return application.exec();
}

#include "main.moc"
