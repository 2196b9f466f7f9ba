// The access functions on real hidapi, on a machine without the radio adapter (as in
// CI), and DongleUsbHid's answers when the adapter cannot be used.
#include "dongleusbhid.h"
#include "hidaccess.h"

#include <QSignalSpy>
#include <QTest>

using Orvand::DongleUsbHid;

class TestHidSystem : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void noAdapterIsFound();
    void openWithoutAdapter();
    void closedDongleRefuses();
};

void TestHidSystem::initTestCase()
{
    // The simulated adapter would stand in for the hardware.
    qunsetenv("TELVIX_HID_ADAPTER");
    HID_Init();
    // Skipping in initTestCase() skips every test of the class, since they all rely on finding no
    // adapter.
    if (HID_FindDevices() > 0)
        QSKIP("a radio adapter is plugged in");
}

void TestHidSystem::noAdapterIsFound()
{
    QCOMPARE(HID_Init(), 1);
    QCOMPARE(HID_FindDevices(), 0);
    QCOMPARE(HID_Open_Overlapped(0), 0);
    // The prepared text shows that a failed name query leaves the caller's buffer alone.
    char name[8] = "unset";
    QCOMPARE(HID_GetName(0, name, 4), 0);
    QCOMPARE(QByteArray(name), QByteArray("unset"));
}

void TestHidSystem::openWithoutAdapter()
{
    DongleUsbHid dongle;
    QSignalSpy messages(&dongle, &DongleUsbHid::statusMessageChanged);
    QVERIFY(!dongle.open());
    QVERIFY(!dongle.isOpen());
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.at(0).at(0).toString(), QStringLiteral("Can't open dongle"));
    const int ticks = HID_Get_TimerThread();
    // Closing a dongle that never opened succeeds and only reports the fact. The unchanged tick
    // counter shows that no polling ran after the failed open.
    QVERIFY(dongle.close());
    QCOMPARE(messages.last().at(0).toString(), QStringLiteral("Dongle not open"));
    QCOMPARE(HID_Get_TimerThread(), ticks);
}

void TestHidSystem::closedDongleRefuses()
{
    DongleUsbHid dongle;
    QSignalSpy messages(&dongle, &DongleUsbHid::statusMessageChanged);
    QCOMPARE(dongle.read(), QByteArray());
    QVERIFY(!dongle.write("AT\r"));
    QCOMPARE(dongle.name(), QStringLiteral("Orvand USB-HID-Dongle"));
    QVERIFY(!dongle.reset(1));
    // Four calls but three messages: name() reports nothing. reset() announces itself before it
    // fails, so its message does not mean that a reset took place.
    const QStringList expected = {QStringLiteral("Can't read from dongle, dongle not open"),
                                  QStringLiteral("Can't write to dongle, dongle not open"),
                                  QStringLiteral("Resetting dongle")};
    QStringList texts;
    for (const QList<QVariant> &message : messages)
        texts << message.at(0).toString();
    QCOMPARE(texts, expected);
}

QTEST_GUILESS_MAIN(TestHidSystem)
#include "tst_hidsystem.moc"
