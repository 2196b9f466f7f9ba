#include "telvixlivewidget.h"

#include <QApplication>
#include <QCoreApplication>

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
    if (!answered && !telvixLive.parseFailed())
        return std::nullopt;
    telvixLive.writeCommandLineTextsToConsole();
    return answered ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    if (!displayAvailable()) {
        if (const std::optional<int> exitCode = answerOnConsole(argc, argv))
            return *exitCode;
    }
    QApplication application(argc, argv);
    // The window object goes before the application object.
    TelvixLiveWidget telvixLive(&application);
    if (!telvixLive.runEventLoop())
        return 0;
    telvixLive.showWindow();
    return application.exec();
}

#include "main.moc"
