// probesim: simulated Bluetooth Smart probes behind a stand-in for BlueZ on a
// private D-Bus bus. Without a command it prints the environment to export and
// runs until interrupted; with "-- command ..." it runs the command in that
// environment and ends with the command's exit status.

#include "bluezstandin.h"
#include "optionnumbers.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFile>
#include <QProcess>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Carries a signal from the handler into the event loop: onSignal writes to end 1, and the
// notifier in main watches end 0. Both stay -1 until main makes the pair.
int signalPipe[2] = {-1, -1};

// A signal can interrupt the program anywhere, so the handler may only use async-signal-safe
// calls. write() is one; ending the Qt event loop from here is not allowed.
void onSignal(int)
{
    const char byte = 1;
    const ssize_t written = ::write(signalPipe[1], &byte, 1);
    (void)written;
}

QTextStream &err()
{
    static QTextStream stream(stderr);
    return stream;
}

// The bus daemon goes with us even when we are killed, so that no test run leaves
// daemons behind; QProcess cannot ask the kernel for that.
struct BusDaemon
{
    // No destructor ends the daemon, so each way out of main after start() has to call stop().
    pid_t pid = -1;
    int output = -1; // kept open: the daemon must not write into a closed pipe
    QString address;

    // Starts dbus-daemon and waits for the address it prints. On false the process or the pipe may
    // still be there, so the caller has to call stop() then too.
    bool start(const QString &configPath)
    {
        int pipeEnds[2];
        if (::pipe(pipeEnds) != 0)
            return false;
        // Made before the fork so that the child allocates nothing between fork and exec.
        const QByteArray configArgument = QStringLiteral("--config-file=%1").arg(configPath).toLocal8Bit();
        // Taken before the fork, for the child to compare with.
        const pid_t parent = ::getpid();
        pid = ::fork();
        if (pid == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            // The death signal covers only a parent that dies after prctl. If it died earlier, the
            // child already has another parent, and it ends here instead of staying behind.
            if (::getppid() != parent)
                ::_exit(1);
            ::dup2(pipeEnds[1], STDOUT_FILENO);
            // Its complaints about limits it may not raise are of no use here.
            const int nowhere = ::open("/dev/null", O_WRONLY);
            if (nowhere >= 0)
                ::dup2(nowhere, STDERR_FILENO);
            ::close(pipeEnds[0]);
            ::close(pipeEnds[1]);
            ::execlp("dbus-daemon", "dbus-daemon", configArgument.constData(), "--nofork", "--print-address",
                     static_cast<char *>(nullptr));
            ::_exit(127);
        }
        ::close(pipeEnds[1]);
        // Stored before the check of pid, so that stop() closes it even when the fork failed. The
        // write end was closed just above, as otherwise a daemon that ends early would not show up
        // as end of file in the loop below.
        output = pipeEnds[0];
        if (pid < 0)
            return false;
        QByteArray line;
        pollfd readable = {output, POLLIN, 0};
        // A read may bring only part of the line, so this goes on to the newline. Each wait lasts
        // at most ten seconds. If dbus-daemon cannot be run, the child exits, read returns 0 and
        // the address stays empty, which makes start() fail.
        while (!line.contains('\n') && ::poll(&readable, 1, 10000) > 0) {
            char buffer[512];
            const ssize_t count = ::read(output, buffer, sizeof buffer);
            if (count <= 0)
                break;
            line.append(buffer, int(count));
        }
        address = QString::fromUtf8(line).trimmed();
        return !address.isEmpty();
    }

    // May be called after a failed start or a second time: both fields go back to -1, and what is
    // -1 is skipped.
    void stop()
    {
        if (pid > 0) {
            ::kill(pid, SIGTERM);
            int status = 0;
            pid_t reaped = 0;
            // Gives the daemon about two seconds to end, as 200 rounds of 10 ms, and collects it
            // as soon as it does.
            for (int waited = 0; waited < 200 && (reaped = ::waitpid(pid, &status, WNOHANG)) == 0; ++waited)
                ::usleep(10000);
            // 0 means that the daemon still runs. Only then is it killed and waited for without a
            // limit; an error from waitpid, -1, does not lead here.
            if (reaped == 0) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, &status, 0);
            }
            pid = -1;
        }
        if (output >= 0)
            ::close(output);
        output = -1;
    }
};

// Reads the fields in the order given and then fills in the defaults that depend on them. On the
// first unusable field it returns false with the message in *error, and the probe may be half
// filled.
bool parseProbe(const QString &text, int index, SimulatedProbe *probe, QString *error)
{
    // Remembered because type may come after order; the default byte order can be chosen only when
    // all fields are read.
    bool orderGiven = false;
    // Empty fields are skipped, so a trailing comma does no harm. A value cannot hold a comma
    // itself, not even a name.
    const QStringList fields = text.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString &field : fields) {
        // Without an equals sign this is -1: left(-1) then takes the whole field as the key, and
        // the value is empty. A bare "type" thus fails in toInt.
        const int equals = field.indexOf(QLatin1Char('='));
        const QString key = field.left(equals).trimmed();
        const QString value = equals < 0 ? QString() : field.mid(equals + 1).trimmed();
        bool ok = true;
        if (key == QStringLiteral("type")) {
            probe->type = value.toInt(&ok);
            // At most three digits: the default serial number and address below are built from a
            // type of that width.
            ok = ok && probe->type >= 0 && probe->type <= 999;
        } else if (key == QStringLiteral("serial")) {
            probe->serialNumber = value;
        } else if (key == QStringLiteral("address")) {
            probe->address = value.toUpper();
        } else if (key == QStringLiteral("name")) {
            probe->name = value;
        } else if (key == QStringLiteral("firmware")) {
            probe->firmware = value;
        } else if (key == QStringLiteral("order")) {
            ok = value == QStringLiteral("le") || value == QStringLiteral("be");
            probe->byteOrder = value == QStringLiteral("be") ? QDataStream::BigEndian : QDataStream::LittleEndian;
            orderGiven = true;
        } else if (key == QStringLiteral("values") || key == QStringLiteral("status")) {
            const QStringList parts = value.split(QLatin1Char('/'));
            // Fewer than four parts are fine and leave the rest as they were: values=12.3/0 sets
            // the first two and keeps 21.5 and 0. A fifth part is refused, as the arrays hold
            // four. The loop stops at the first part that is no number.
            ok = parts.size() <= 4;
            for (int i = 0; ok && i < parts.size(); ++i) {
                if (key == QStringLiteral("values")) {
                    probe->values[i] = parts[i].toFloat(&ok);
                } else {
                    const uint code = parts[i].toUInt(&ok);
                    // Checked against the full number, since the cast to one byte would turn 256
                    // into 0 unnoticed.
                    ok = ok && code <= 255;
                    probe->status[i] = quint8(code);
                }
            }
        } else if (key == QStringLiteral("extra")) {
            const QStringList parts = value.split(QLatin1Char('/'));
            // Both numbers are needed: extra=1/2 is taken, extra=1 is refused. value() below gives
            // an empty text for a missing part, where an index would run past the list.
            ok = parts.size() == 2;
            probe->extra1 = quint8(parts.value(0).toUInt());
            probe->extra2 = quint8(parts.value(1).toUInt());
        } else {
            ok = false;
        }
        if (!ok) {
            *error = QStringLiteral("probesim: cannot use \"%1\" in --probe %2").arg(field, text);
            return false;
        }
    }
    // Type 420 is the one type that sends its values big-endian.
    if (!orderGiven)
        probe->byteOrder = probe->type == 420 ? QDataStream::BigEndian : QDataStream::LittleEndian;
    // Type 310 becomes 0310 and so the address C0:FF:EE:00:03:10. Only the type goes in, so
    // several probes of one type need an address= of their own to stay apart.
    const QString digits = QStringLiteral("%1").arg(probe->type, 4, 10, QLatin1Char('0'));
    if (probe->address.isEmpty())
        probe->address = QStringLiteral("C0:FF:EE:00:%1:%2").arg(digits.left(2), digits.mid(2));
    // The first probe with type 310 gets 47110, 00001 and 310, together 4711000001310. The
    // position in the list keeps the numbers of equal types apart.
    if (probe->serialNumber.isEmpty())
        probe->serialNumber = QStringLiteral("47110%1%2").arg(index + 1, 5, 10, QLatin1Char('0')).arg(probe->type, 3, 10, QLatin1Char('0'));
    // Comes after the serial number because the default name contains it.
    if (probe->name.isEmpty())
        probe->name = QStringLiteral("Probe %1").arg(probe->serialNumber);
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("probesim"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Simulated Bluetooth Smart probes behind a stand-in for BlueZ on a private D-Bus bus.\n"
        "Without a command it prints the environment to export and runs until interrupted;\n"
        "with \"-- command ...\" it runs the command there and ends with its exit status.\n\n"
        "A probe is given as comma-separated fields: type=310, serial=4711000001310,\n"
        "address=C0:FF:EE:00:03:10, name=..., order=le|be, values=12.3/0/0/0,\n"
        "status=1/1/1/1, extra=0/0, firmware=2.3.1. Without --probe there is one probe\n"
        "of type 310 and one of type 420."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("Command to run on the simulated bus."),
                                 QStringLiteral("[-- command [arguments...]]"));
    const QCommandLineOption probeOption(QStringLiteral("probe"), QStringLiteral("Adds a probe."), QStringLiteral("fields"));
    const QCommandLineOption failReads(QStringLiteral("fail-reads"), QStringLiteral("Every read of the value characteristic fails."));
    const QCommandLineOption disconnectAfter(QStringLiteral("disconnect-after"),
                                             QStringLiteral("A probe drops the link at the read after N reads of its value characteristic."),
                                             QStringLiteral("N"));
    const QCommandLineOption neverResolve(QStringLiteral("never-resolve"), QStringLiteral("A connect never resolves the services."));
    const QCommandLineOption noValue(QStringLiteral("no-value-characteristic"),
                                     QStringLiteral("The probes lack the value characteristic."));
    const QCommandLineOption noAdapter(QStringLiteral("no-adapter"), QStringLiteral("BlueZ without an adapter."));
    const QCommandLineOption poweredOff(QStringLiteral("powered-off"), QStringLiteral("The adapter is switched off."));
    const QCommandLineOption noBluez(QStringLiteral("no-bluez"), QStringLiteral("The bus without BlueZ on it."));
    const QCommandLineOption awayAfter(QStringLiteral("away-after"),
                                       QStringLiteral("The probes go out of reach this many seconds after the start: "
                                                      "an open link drops, connects fail."),
                                       QStringLiteral("seconds"));
    const QCommandLineOption backAfter(QStringLiteral("back-after"),
                                       QStringLiteral("The probes are back in reach this many seconds after they went "
                                                      "away (with --away-after), and go again as long after that; "
                                                      "without it they stay away."),
                                       QStringLiteral("seconds"));
    parser.addOptions({probeOption, failReads, disconnectAfter, neverResolve, noValue, noAdapter, poweredOff, noBluez,
                       awayAfter, backAfter});
    // Ends the program itself for --help and for unknown options, so nothing that needs cleaning
    // up may be created before it.
    parser.process(app);

    QList<SimulatedProbe> probes;
    QStringList probeTexts = parser.values(probeOption);
    // The defaults pass through parseProbe like given ones, so the second one becomes big-endian
    // through its type.
    if (probeTexts.isEmpty())
        probeTexts = QStringList{QStringLiteral("type=310"), QStringLiteral("type=420,values=0.5/1.5/21.4/3")};
    for (int i = 0; i < probeTexts.size(); ++i) {
        SimulatedProbe probe;
        QString error;
        if (!parseProbe(probeTexts[i], i, &probe, &error)) {
            err() << error << Qt::endl;
            return 2;
        }
        probes << probe;
    }
    SimulatedFaults faults;
    faults.failReads = parser.isSet(failReads);
    faults.neverResolve = parser.isSet(neverResolve);
    faults.noValueCharacteristic = parser.isSet(noValue);
    faults.noAdapter = parser.isSet(noAdapter);
    faults.poweredOff = parser.isSet(poweredOff);
    QString numberError;
    // Negative means switched off: awaySeconds below 0 never starts the timer, and backSeconds
    // below 0 stops it after the first turn.
    int awaySeconds = -1;
    int backSeconds = -1;
    if (!readNumber(parser, disconnectAfter.names().first(), 0, faults.disconnectAfter, numberError)
        || !readNumber(parser, awayAfter.names().first(), 0, awaySeconds, numberError)
        || !readNumber(parser, backAfter.names().first(), 1, backSeconds, numberError)) {
        err() << "probesim: " << numberError << Qt::endl;
        return 2;
    }

    // A bus of our own in a private folder: nothing of the real system bus is touched.
    QTemporaryDir busDir;
    if (!busDir.isValid()) {
        err() << "probesim: cannot make a folder for the bus" << Qt::endl;
        return 1;
    }
    QFile config(busDir.filePath(QStringLiteral("bus.conf")));
    if (!config.open(QIODevice::WriteOnly)) {
        err() << "probesim: cannot write the bus configuration" << Qt::endl;
        return 1;
    }
    config.write(QStringLiteral(
        "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
        " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
        "<busconfig><type>session</type><listen>unix:dir=%1</listen><auth>EXTERNAL</auth>\n"
        "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
        "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n").arg(busDir.path()).toUtf8());
    // Writes out what is still buffered, so that the daemon finds a complete file.
    config.close();

    BusDaemon daemon;
    if (!daemon.start(config.fileName())) {
        daemon.stop();
        err() << "probesim: dbus-daemon did not start (is the Debian package dbus-daemon installed?)" << Qt::endl;
        return 1;
    }
    const QString address = daemon.address;

    int status = 0;
    {
        QDBusConnection bus = QDBusConnection::connectToBus(address, QStringLiteral("probesim"));
        // Made even with --no-bluez, because the timer below refers to it; without registration it
        // just gets no calls.
        BluezStandIn standIn(bus, probes, faults);
        if (!parser.isSet(noBluez)) {
            // SubPath routes all paths below "/" to the one object, whose own map decides which of
            // them exist. The name comes second, so a client that sees org.bluez appear can call
            // it at once.
            if (!bus.registerVirtualObject(QStringLiteral("/"), &standIn, QDBusConnection::SubPath)
                || !bus.registerService(QStringLiteral("org.bluez"))) {
                err() << "probesim: cannot offer org.bluez on the bus: " << bus.lastError().message() << Qt::endl;
                daemon.stop();
                return 1;
            }
        }

        for (const SimulatedProbe &probe : qAsConst(probes))
            err() << "probesim: probe of type " << probe.type << ", serial number " << probe.serialNumber
                  << ", at " << probe.address << Qt::endl;
        // Away and back by turns, for as long as the simulator runs.
        QTimer reachTimer;
        bool away = false;
        // Captures locals by reference, which holds because the timer fires only while app.exec()
        // runs inside this block.
        QObject::connect(&reachTimer, &QTimer::timeout, &standIn, [&] {
            away = !away;
            standIn.setAway(away);
            err() << "probesim: probes " << (away ? "out of reach" : "back in reach") << Qt::endl;
            // With 5 seconds to away and 3 to back, the probes go at 5, return at 8 and go again
            // at 11. The timer is single-shot, so each turn has to start the next one.
            if (backSeconds < 0)
                reachTimer.stop();
            else
                reachTimer.start(backSeconds * 1000);
        });
        if (awaySeconds >= 0) {
            reachTimer.setSingleShot(true);
            reachTimer.start(awaySeconds * 1000);
        }

        // The handlers are installed only once the pair exists, so onSignal has a valid end to
        // write to. Otherwise the signals keep their usual effect.
        if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) == 0) {
            struct sigaction action = {};
            action.sa_handler = onSignal;
            sigemptyset(&action.sa_mask);
            ::sigaction(SIGINT, &action, nullptr);
            ::sigaction(SIGTERM, &action, nullptr);
            ::sigaction(SIGHUP, &action, nullptr);
        }
        QSocketNotifier interrupted(signalPipe[0], QSocketNotifier::Read);
        // All three signals end the event loop with 130. Both branches below run that loop, so
        // this one connection serves them both.
        QObject::connect(&interrupted, &QSocketNotifier::activated, &app, [&app] { app.exit(130); });

        const QStringList command = parser.positionalArguments();
        QProcess child;
        if (command.isEmpty()) {
            // Only these lines go to standard output, while messages go to standard error; a shell
            // can therefore evaluate the output. The flush at the end matters because the program
            // then stays in the event loop.
            QTextStream out(stdout);
            out << "DBUS_SYSTEM_BUS_ADDRESS='" << address << "'; export DBUS_SYSTEM_BUS_ADDRESS;\n"
                << "BLUETOOTH_FORCE_DBUS_LE_VERSION=5.48; export BLUETOOTH_FORCE_DBUS_LE_VERSION;" << Qt::endl;
            status = app.exec();
        } else {
            // Starts from the caller's environment, so the command differs only in the two
            // variables set here.
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), address);
            // A stand-in is no bluetoothd whose version Qt could ask.
            environment.insert(QStringLiteral("BLUETOOTH_FORCE_DBUS_LE_VERSION"), QStringLiteral("5.48"));
            child.setProcessEnvironment(environment);
            // Output and input pass straight through, so the command can be used in a pipe or at a
            // terminal as if it had been started directly.
            child.setProcessChannelMode(QProcess::ForwardedChannels);
            child.setInputChannelMode(QProcess::ForwardedInputChannel);
            QObject::connect(&child, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), &app,
                             [&app](int exitCode, QProcess::ExitStatus exitStatus) {
                                 // A command that crashed has no exit status of its own and is
                                 // reported as 128.
                                 app.exit(exitStatus == QProcess::NormalExit ? exitCode : 128);
                             });
            QObject::connect(&child, &QProcess::errorOccurred, &app, [&app, &command](QProcess::ProcessError error) {
                // finished is not emitted for a command that never started, so without this the
                // event loop would go on. Other errors are left alone, as a crash also arrives
                // through finished. 127 is what shells give for a command not found.
                if (error == QProcess::FailedToStart) {
                    err() << "probesim: cannot start " << command.first() << Qt::endl;
                    app.exit(127);
                }
            });
            child.start(command.first(), command.mid(1));
            status = app.exec();
            // True when a signal ended the loop before the command was done. It gets two seconds
            // to end by itself before it is killed; the last wait collects it after the kill and
            // returns at once if it has already ended.
            if (child.state() != QProcess::NotRunning) {
                child.terminate();
                if (!child.waitForFinished(2000))
                    child.kill();
                child.waitForFinished(1000);
            }
        }
        bus.unregisterObject(QStringLiteral("/"), QDBusConnection::UnregisterTree);
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("probesim"));
    // Comes last, so that the connection is given up before the bus goes away.
    daemon.stop();
    return status;
}
