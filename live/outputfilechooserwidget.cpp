/*
 * Connects a save button and an autogenerate check box to the file output logic of the base class,
 * and supplies the file dialog and message boxes as overrides. The two setters pass a value to the
 * base class first and then show it in the widgets. The constructor runs both once, so the widgets
 * start out in the base class's state.
 */
#include "outputfilechooserwidget.h"

#include "datamodelconvertermanager.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace Orvand {

namespace {

void showMessageBox(QWidget *parent, QMessageBox::Icon icon, const QString &text,
                    const QString &informativeText)
{
    QMessageBox box(icon, QString(), text, QMessageBox::Ok, parent);
    // The default, Qt::AutoText, would render a text that looks like HTML as markup.
    box.setTextFormat(Qt::PlainText);
    box.setInformativeText(informativeText);
    box.exec();
}

} // namespace

OutputFileChooserWidget::OutputFileChooserWidget(DataModelConverterManager *converterManager,
                                                 StructuredDataModel *dataModel, QObject *parent)
    : OutputFileChooser(converterManager, dataModel, parent)
    , m_saveButton(new QPushButton(tr("Save to file")))
    , m_options(new QGroupBox(tr("File output options")))
    , m_autogenerateCheckBox(new QCheckBox(tr("Autogenerate filename"), m_options))
{
    auto *layout = new QVBoxLayout(m_options);
    layout->addWidget(m_autogenerateCheckBox);
    connect(m_saveButton, &QPushButton::clicked, this, &OutputFileChooser::saveToFileRequested);
    // Saving needs a measurement: the button follows whether there is one.
    m_saveButton->setEnabled(converterManager->hasData());
    connect(converterManager, &DataModelConverterManager::convertedDataChanged, m_saveButton,
            [button = m_saveButton.data(), converterManager] { button->setEnabled(converterManager->hasData()); });
    // Unlike toggled, clicked is not emitted by setChecked(), so setAutogenerate() can update the
    // box without coming back here as a user's choice.
    connect(m_autogenerateCheckBox, &QCheckBox::clicked, this,
            &OutputFileChooserWidget::onAutogenerateCheckBoxClicked);
    // Within the constructor these calls reach this class's own overrides, which use the check box
    // and the group, so both must exist by now.
    setAutogenerate(autogenerate(), false);
    setUsereditable(usereditable());
}

OutputFileChooserWidget::~OutputFileChooserWidget()
{
    delete m_saveButton.data();
    delete m_options.data();
}

QString OutputFileChooserWidget::askSaveFileName(const QString &proposal)
{
    // The result is an empty string when the user cancels the dialog.
    return QFileDialog::getSaveFileName(m_saveButton, QString(), proposal);
}

void OutputFileChooserWidget::showInformation(const QString &text, const QString &informativeText)
{
    showMessageBox(m_saveButton, QMessageBox::Information, text, informativeText);
}

void OutputFileChooserWidget::showCritical(const QString &text, const QString &informativeText)
{
    showMessageBox(m_saveButton, QMessageBox::Critical, text, informativeText);
}

void OutputFileChooserWidget::setAutogenerate(bool autogenerate, bool fromGui)
{
    OutputFileChooser::setAutogenerate(autogenerate, fromGui);
    m_autogenerateCheckBox->setChecked(autogenerate);
}

void OutputFileChooserWidget::setUsereditable(bool usereditable)
{
    OutputFileChooser::setUsereditable(usereditable);
    m_options->setEnabled(usereditable);
}

void OutputFileChooserWidget::onAutogenerateCheckBoxClicked(bool clicked)
{
    setAutogenerate(clicked, true);
}

} // namespace Orvand
