// libtelvixhid as another program sees it: every access function can be found by its
// plain name, and nothing else is exported.
#include <QProcess>
#include <QSet>
#include <QTest>

#include <dlfcn.h>

namespace {

// Serves both directions: each name here must resolve, and each exported name must be here. An
// added or removed export needs a change in this list and in the count checked by initTestCase().
const QStringList accessFunctions = {
    QStringLiteral("HID_Init"), QStringLiteral("HID_UnInit"), QStringLiteral("HID_FindDevices"),
    QStringLiteral("HID_GetCapabilities"), QStringLiteral("HID_GetName"), QStringLiteral("HID_Open"),
    QStringLiteral("HID_Open_Overlapped"), QStringLiteral("HID_Close"), QStringLiteral("HID_GetInputReport"),
    QStringLiteral("HID_SetOutputReport"), QStringLiteral("HID_Read"), QStringLiteral("HID_Write"),
    QStringLiteral("GetDllVersion"), QStringLiteral("HID_Get_DATA1"), QStringLiteral("HID_Get_TimerThread"),
    QStringLiteral("HID_Read_Buffer"), QStringLiteral("HID_Get_Buffer"), QStringLiteral("HID_Write_Buffer"),
    QStringLiteral("HID_Connect_Dongle"), QStringLiteral("HID_Disconnect_Dongle"),
    QStringLiteral("HID_Reset_Dongle"),
};

} // namespace

class TestHidLibrary : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void everyFunctionResolvesByName_data();
    void everyFunctionResolvesByName();
    void versionText();
    void exportsNothingElse();

private:
    void *m_library = nullptr;
};

void TestHidLibrary::initTestCase()
{
    QCOMPARE(accessFunctions.size(), 21);
    // RTLD_NOW resolves all function references at once, so a missing dependency fails here and
    // not in a later call. RTLD_LOCAL keeps the symbols out of the global scope, so the tests have
    // to go through the handle.
    m_library = dlopen(TELVIXHID_PATH, RTLD_NOW | RTLD_LOCAL);
    QVERIFY2(m_library, dlerror());
}

void TestHidLibrary::cleanupTestCase()
{
    // The handle is null if loading failed.
    if (m_library)
        dlclose(m_library);
}

void TestHidLibrary::everyFunctionResolvesByName_data()
{
    QTest::addColumn<QString>("name");
    for (const QString &name : accessFunctions)
        QTest::newRow(qPrintable(name)) << name;
}

void TestHidLibrary::everyFunctionResolvesByName()
{
    QFETCH(QString, name);
    QVERIFY2(dlsym(m_library, name.toLatin1().constData()), qPrintable(name));
}

void TestHidLibrary::versionText()
{
    using GetDllVersionFunction = void (*)(char *);
    const auto getDllVersion = reinterpret_cast<GetDllVersionFunction>(dlsym(m_library, "GetDllVersion"));
    QVERIFY(getDllVersion);
    // The second call gets a fresh buffer and must give the same text.
    for (int call = 0; call < 2; ++call) {
        char version[16];
        std::fill(std::begin(version), std::end(version), '#');
        getDllVersion(version);
        QCOMPARE(QByteArray(version, 9), QByteArray("1.2.0.5\0#", 9));
    }
}

void TestHidLibrary::exportsNothingElse()
{
    QProcess nm;
    nm.start(QStringLiteral("nm"), {QStringLiteral("-D"), QStringLiteral("--defined-only"),
                                    QStringLiteral("--format=posix"), QStringLiteral(TELVIXHID_PATH)});
    if (!nm.waitForStarted())
        QSKIP("nm is not installed");
    QVERIFY(nm.waitForFinished(60000));
    QCOMPARE(nm.exitCode(), 0);
    QSet<QString> exported;
    const QList<QByteArray> lines = nm.readAllStandardOutput().split('\n');
    for (const QByteArray &line : lines) {
        const QList<QByteArray> fields = line.split(' ');
        // A posix line reads "name type value size", so field 1 is the type. Symbols of type A,
        // absolute ones such as version names, are not functions and are left out. The empty piece
        // after the last line break has one field and is skipped as well.
        if (fields.size() >= 2 && fields.at(1) != "A")
            exported.insert(QString::fromLatin1(fields.at(0)));
    }
    // Comparing sets finds a missing name as well as an extra one.
    QCOMPARE(exported, QSet<QString>(accessFunctions.begin(), accessFunctions.end()));
}

QTEST_GUILESS_MAIN(TestHidLibrary)
#include "tst_hidlibrary.moc"
