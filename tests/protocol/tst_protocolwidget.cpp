// The protocol as the user reaches it: the button, the company's fields in the options,
// the customer form, the print preview, printing without a printer and saving a PDF
// through the file dialog, all through the real dialogs offscreen.
#include "demodata.h"
#include "livestructureddatamodel.h"
#include "protocolwidget.h"
#include "testsettings.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

// The one test function walks the chain in a single run, since each dialog can only be reached
// from the one before it.
class TestProtocolWidget : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void formPreviewPrintAndSave();

private:
    // A member, so the folder outlives the test function that reads and writes the stored fields.
    QTemporaryDir m_settings;
};

void TestProtocolWidget::initTestCase()
{
    QVERIFY(isolateSettings(m_settings));
}

namespace {

// Later, from the event loop: a button that opens a dialog would hold up this timer.
void clickLater(QAbstractButton *button)
{
    QMetaObject::invokeMethod(button, "click", Qt::QueuedConnection);
}

// The text must match exactly, with the dots of "Print..." included; a button labelled otherwise
// gives nullptr.
QPushButton *buttonWithText(QWidget *parent, const QString &text)
{
    const QList<QPushButton *> buttons = parent->findChildren<QPushButton *>();
    for (QPushButton *button : buttons) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

} // namespace

void TestProtocolWidget::formPreviewPrintAndSave()
{
    Orvand::StructuredDataModel model(nullptr);
    Orvand::ProtocolWidget protocol(&model, nullptr);
    // Without received data there is nothing to put into a protocol, so the button starts disabled
    // and the answer fed in below enables it.
    QVERIFY(!protocol.protocolButton()->isEnabled());
    model.onReceivedDataChanged(QString::fromLatin1(demoAnswer("measurement_Dust.txt")), nullptr, QString(),
                                QStringLiteral("DATA1"));
    QVERIFY(protocol.protocolButton()->isEnabled());

    // The company is typed once in the options and kept.
    QLineEdit *company = protocol.optionsWidget()->findChild<QLineEdit *>();
    QVERIFY(company);
    // Typed key by key, as a user would; the next line finds the name in the stored fields without
    // any step that confirms it.
    QTest::keyClicks(company, QStringLiteral("Kehrwoche"));
    QCOMPARE(Orvand::ProtocolFields::stored().companyName, QStringLiteral("Kehrwoche"));

    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("chosen.pdf"));
    QStringList seen;
    int previewPages = 0;
    int previewVisits = 0;
    QTimer driver;
    driver.setInterval(50);
    // The click below returns only when the dialogs are done, so this timer plays the user from
    // inside their event loops. Each tick serves the active modal dialog. The preview is tried
    // before the form because it has a button box as well and would be taken for the form.
    connect(&driver, &QTimer::timeout, this, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            seen.append(QStringLiteral("message: ") + box->text());
            box->accept();
        } else if (auto *printDialog = qobject_cast<QPrintDialog *>(modal)) {
            seen.append(QStringLiteral("print dialog"));
            printDialog->reject();
        } else if (auto *fileDialog = qobject_cast<QFileDialog *>(modal)) {
            // The object name of the input line in Qt's own file dialog. If it is not found, the
            // next tick tries again.
            auto *name = fileDialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            if (!name)
                return;
            seen.append(QStringLiteral("file dialog"));
            name->setText(pdf);
            // Invoked by name because accept() is protected in QFileDialog.
            QMetaObject::invokeMethod(fileDialog, "accept");
        } else if (auto *preview = modal->findChild<QPrintPreviewWidget *>()) {
            // The dialogs it opens come first; then it is closed once the file is there.
            ++previewVisits;
            previewPages = preview->pageCount();
            // The entries in seen double as the state of the run: each is added before its click
            // is queued, so a later tick moves on to the next step instead of clicking twice.
            if (!seen.contains(QStringLiteral("printed"))) {
                seen.append(QStringLiteral("printed"));
                clickLater(buttonWithText(modal, QStringLiteral("Print...")));
            } else if (!seen.contains(QStringLiteral("saving"))) {
                seen.append(QStringLiteral("saving"));
                clickLater(buttonWithText(modal, QStringLiteral("Save as PDF...")));
            } else if (QFileInfo::exists(pdf) && !seen.contains(QStringLiteral("closing"))) {
                seen.append(QStringLiteral("closing"));
                clickLater(modal->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Close));
            }
        } else if (auto *buttons = modal->findChild<QDialogButtonBox *>()) {
            // The form can still be the active dialog on the next tick, before the queued click on
            // OK has closed it.
            if (seen.contains(QStringLiteral("form")))
                return;
            seen.append(QStringLiteral("form"));
            modal->findChild<QLineEdit *>()->setText(QStringLiteral("Frau Beispiel"));
            clickLater(buttons->button(QDialogButtonBox::Ok));
        }
    });
    driver.start();
    protocol.protocolButton()->click();
    driver.stop();

    QCOMPARE(seen.first(), QStringLiteral("form"));
    // One visit each for printing, saving and closing.
    QVERIFY(previewVisits >= 3);
    QVERIFY(previewPages >= 1);
    // What the print button leads to depends on the machine: a message without a printer, the
    // print dialog with one.
    if (QPrinterInfo::availablePrinters().isEmpty())
        QVERIFY2(seen.contains(QStringLiteral("message: No printer is installed.")), qPrintable(seen.join(QLatin1Char('|'))));
    else
        QVERIFY(seen.contains(QStringLiteral("print dialog")));
    QVERIFY(QFileInfo(pdf).size() > 1000);
    QFile file(pdf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.read(5) == "%PDF-");
    QCOMPARE(Orvand::ProtocolFields::stored().customerName, QStringLiteral("Frau Beispiel"));
}

// Widgets need a QApplication, which this macro creates.
QTEST_MAIN(TestProtocolWidget)
#include "tst_protocolwidget.moc"
