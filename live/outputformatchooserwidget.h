#pragma once

#include "outputformatchooser.h"

#include <QGroupBox>
#include <QPointer>

class QComboBox;

namespace Orvand {

// The "Output format" group with one combo box entry per converter.
class OutputFormatChooserWidget : public OutputFormatChooser
{
    Q_OBJECT

public:
    explicit OutputFormatChooserWidget(DataModelConverterManager *converterManager,
                                       QObject *parent = nullptr);
    ~OutputFormatChooserWidget() override;

    static constexpr int minimumVisibleCharacters = 12;

    // Owned here until a layout takes it.
    QGroupBox *widget() const { return m_group; }
    QComboBox *comboBox() const { return m_comboBox; }

    void setUsereditable(bool usereditable) override;
    void addFormat(const QString &name, const QString &description) override;

public Q_SLOTS:
    void setCurrentFormatIndex(int index) override;

private:
    QPointer<QGroupBox> m_group;
    QComboBox *m_comboBox; // child of m_group
};

} // namespace Orvand
