/*
 * Puts the user interface on the protocol feature: a button that raises the request, a group with
 * the company's fields, a modal form for the customer's answers, and a modal preview that prints
 * or saves. Company fields are written to storage at each edit, while the form's answers travel
 * back only through the reference given to askFields. The preview works on one document for the
 * screen, the printer and the PDF. Dialogs take the button's window as their parent, so the button
 * must still exist when one opens.
 */
#include "protocolwidget.h"

#include "protocoldocument.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QVBoxLayout>

namespace Orvand {

namespace {

// A few lines high: addresses and notes are short.
QPlainTextEdit *shortTextEdit(const QString &text, QWidget *parent)
{
    auto *edit = new QPlainTextEdit(text, parent);
    // Tab moves on to the next field, as it does in the single-line fields of the same form,
    // instead of typing a tab character.
    edit->setTabChangesFocus(true);
    // Three line spacings plus 12 pixels: a spacing of 16 gives 16 * 3 + 12 = 60. The height is
    // fixed, so longer text scrolls and the form keeps its size.
    edit->setFixedHeight(edit->fontMetrics().lineSpacing() * 3 + 12);
    return edit;
}

} // namespace

ProtocolWidget::ProtocolWidget(StructuredDataModel *dataModel, const TrendView *trendView, QObject *parent)
    : Protocol(dataModel, trendView, parent)
    , m_button(new QPushButton(tr("Protocol...")))
    , m_options(new QGroupBox(tr("Protocol")))
{
    m_button->setToolTip(tr("Print the measurement or save it as PDF"));
    connect(m_button, &QPushButton::clicked, this, &Protocol::protocolRequested);
    buildOptions();
    // A new button is enabled by default, so the current state is applied once here. A call made
    // while the base constructor ran could not have reached this override.
    setAvailable(isAvailable());
}

ProtocolWidget::~ProtocolWidget()
{
    // Once in a layout, both widgets belong to their window and may be gone already. The QPointer
    // is then null, and deleting null does nothing.
    delete m_button.data();
    delete m_options.data();
}

void ProtocolWidget::buildOptions()
{
    const ProtocolFields fields = ProtocolFields::stored();
    m_companyName = new QLineEdit(fields.companyName, m_options);
    m_companyAddress = shortTextEdit(fields.companyAddress, m_options);
    m_companyPhone = new QLineEdit(fields.companyPhone, m_options);
    m_companyEmail = new QLineEdit(fields.companyEmail, m_options);
    auto *layout = new QFormLayout(m_options);
    layout->addRow(tr("Company:"), m_companyName);
    layout->addRow(tr("Address:"), m_companyAddress);
    layout->addRow(tr("Phone:"), m_companyPhone);
    layout->addRow(tr("E-mail:"), m_companyEmail);
    // Connected only after the fields are filled, so loading the stored values does not write them
    // back. textEdited reports the user's typing alone; QPlainTextEdit has no such signal, and its
    // textChanged also fires for text set by code.
    for (QLineEdit *edit : {m_companyName, m_companyPhone, m_companyEmail})
        connect(edit, &QLineEdit::textEdited, this, &ProtocolWidget::storeCompany);
    connect(m_companyAddress, &QPlainTextEdit::textChanged, this, &ProtocolWidget::storeCompany);
}

void ProtocolWidget::storeCompany() const
{
    // Starts from a fresh object and sets just the four company values, all of them whichever
    // field was edited.
    ProtocolFields fields;
    fields.companyName = m_companyName->text();
    fields.companyAddress = m_companyAddress->toPlainText();
    fields.companyPhone = m_companyPhone->text();
    fields.companyEmail = m_companyEmail->text();
    fields.storeCompany();
}

void ProtocolWidget::setAvailable(bool available)
{
    m_button->setEnabled(available);
}

// Returns true only when the form is accepted. After a cancel, fields is exactly as the caller
// passed it, because the widgets are read back only after exec().
bool ProtocolWidget::askFields(ProtocolFields &fields, bool trendAvailable)
{
    QDialog dialog(m_button->window());
    dialog.setWindowTitle(tr("Measurement protocol"));
    auto *customerName = new QLineEdit(fields.customerName);
    auto *customerAddress = shortTextEdit(fields.customerAddress, &dialog);
    auto *siteName = new QLineEdit(fields.siteName);
    auto *siteAddress = shortTextEdit(fields.siteAddress, &dialog);
    auto *appliance = new QLineEdit(fields.appliance);
    auto *note = shortTextEdit(fields.note, &dialog);
    auto *charts = new QCheckBox(tr("Trend charts of the ticked values"));
    // Ticked only if charts are both wanted and possible: includeTrend true without a trend gives
    // an unticked, disabled box.
    charts->setChecked(fields.includeTrend && trendAvailable);
    charts->setEnabled(trendAvailable);
    auto *form = new QFormLayout;
    form->addRow(tr("Customer:"), customerName);
    form->addRow(tr("Customer's address:"), customerAddress);
    form->addRow(tr("Site:"), siteName);
    form->addRow(tr("Site address:"), siteAddress);
    form->addRow(tr("Appliance or fireplace:"), appliance);
    form->addRow(tr("Note:"), note);
    form->addRow(QString(), charts);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(tr("Preview..."));
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto *layout = new QVBoxLayout(&dialog);
    // Adding the form to the dialog's layout makes the parentless fields children of the dialog,
    // which deletes them when it goes out of scope.
    layout->addLayout(form);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    fields.customerName = customerName->text();
    fields.customerAddress = customerAddress->toPlainText();
    fields.siteName = siteName->text();
    fields.siteAddress = siteAddress->toPlainText();
    fields.appliance = appliance->text();
    fields.note = note->toPlainText();
    // An unticked box that could not be ticked says nothing about the next protocol.
    if (trendAvailable)
        fields.includeTrend = charts->isChecked();
    return true;
}

void ProtocolWidget::showPreview(const ProtocolContent &content)
{
    // The dialog keeps its own copy: a new answer or a lost device changes nothing in it.
    const ProtocolDocument document(content);
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(ProtocolDocument::defaultPageSize());
    printer.setDocName(ProtocolCollector::proposedFileName(content));

    // Declared after document and printer, so it is destroyed before them: the preview and the
    // lambdas below refer to both.
    QDialog dialog(m_button->window());
    dialog.setWindowTitle(tr("Measurement protocol"));
    auto *preview = new QPrintPreviewWidget(&printer, &dialog);
    connect(preview, &QPrintPreviewWidget::paintRequested, &dialog,
            [&document](QPrinter *target) { document.paint(target); });
    auto *printButton = new QPushButton(tr("Print..."));
    auto *pdfButton = new QPushButton(tr("Save as PDF..."));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    // The action role leaves the dialog open after a click, so one preview can be both printed and
    // saved.
    buttons->addButton(printButton, QDialogButtonBox::ActionRole);
    buttons->addButton(pdfButton, QDialogButtonBox::ActionRole);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    connect(pdfButton, &QPushButton::clicked, &dialog, [this, &document] { savePdfRequested(document.content()); });
    connect(printButton, &QPushButton::clicked, &dialog, [this, &dialog, &printer, &document] {
        // Asked at each click, so a printer set up while the preview is open is found.
        if (QPrinterInfo::availablePrinters().isEmpty()) {
            showNoPrinter(&dialog);
            return;
        }
        QPrintDialog printDialog(&printer, &dialog);
        // A cancelled print dialog ends the condition early: nothing is painted or reported. A
        // paint result of 0 counts as failure.
        if (printDialog.exec() == QDialog::Accepted && document.paint(&printer) == 0)
            showCritical(tr("The protocol could not be printed."), printer.printerName());
    });
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(preview, 1);
    layout->addWidget(buttons);
    dialog.resize(760, 900);
    dialog.exec();
}

void ProtocolWidget::showNoPrinter(QWidget *parent)
{
    QMessageBox box(QMessageBox::Information, tr("Print"), tr("No printer is installed."), QMessageBox::Ok, parent);
    box.setInformativeText(tr("Set up a printer in the system's settings, or save the protocol as PDF."));
    box.exec();
}

QString ProtocolWidget::askSaveFileName(const QString &proposal)
{
    return QFileDialog::getSaveFileName(m_button->window(), QString(), proposal, tr("PDF files (*.pdf)"));
}

void ProtocolWidget::showCritical(const QString &text, const QString &informativeText)
{
    QMessageBox box(QMessageBox::Critical, QString(), text, QMessageBox::Ok, m_button->window());
    box.setTextFormat(Qt::PlainText);
    box.setInformativeText(informativeText);
    box.exec();
}

} // namespace Orvand
