#pragma once

#include "outputfilechooser.h"

#include <QGroupBox>
#include <QPushButton>
#include <QPointer>

class QCheckBox;

namespace Orvand {

// The "Save to file" button and the "File output options" group; the main window
// places them apart.
class OutputFileChooserWidget : public OutputFileChooser
{
    Q_OBJECT

public:
    OutputFileChooserWidget(DataModelConverterManager *converterManager, StructuredDataModel *dataModel,
                            QObject *parent = nullptr);
    ~OutputFileChooserWidget() override;

    // Owned here until a layout takes them.
    QPushButton *saveButton() const { return m_saveButton; }
    QGroupBox *optionsWidget() const { return m_options; }
    QCheckBox *autogenerateCheckBox() const { return m_autogenerateCheckBox; }

    using OutputFileChooser::setAutogenerate;
    QString askSaveFileName(const QString &proposal) override;
    void showInformation(const QString &text, const QString &informativeText) override;
    void showCritical(const QString &text, const QString &informativeText) override;

public Q_SLOTS:
    void setAutogenerate(bool autogenerate, bool fromGui) override;
    void setUsereditable(bool usereditable) override;
    void onAutogenerateCheckBoxClicked(bool clicked);

private:
    QPointer<QPushButton> m_saveButton;
    QPointer<QGroupBox> m_options;
    QCheckBox *m_autogenerateCheckBox; // child of m_options
};

} // namespace Orvand
