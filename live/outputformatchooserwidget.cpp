#include "outputformatchooserwidget.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>

namespace Orvand {

OutputFormatChooserWidget::OutputFormatChooserWidget(DataModelConverterManager *converterManager,
                                                     QObject *parent)
    : OutputFormatChooser(converterManager, parent)
    , m_group(new QGroupBox(tr("Output format")))
    , m_comboBox(new QComboBox(m_group))
{
    // The long descriptions of a translation must not squeeze the preview beside it;
    // the list that opens shows them in full.
    m_comboBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_comboBox->setMinimumContentsLength(minimumVisibleCharacters);
    auto *layout = new QGridLayout(m_group);
    layout->addWidget(m_comboBox);
    connect(m_comboBox, QOverload<int>::of(&QComboBox::activated), this,
            &OutputFormatChooserWidget::onOutputFormatChangedFromGui);
    offerFormats();
}

OutputFormatChooserWidget::~OutputFormatChooserWidget()
{
    delete m_group.data();
}

void OutputFormatChooserWidget::setUsereditable(bool usereditable)
{
    m_group->setEnabled(usereditable);
}

void OutputFormatChooserWidget::addFormat(const QString &name, const QString &description)
{
    m_comboBox->addItem(description.isEmpty() ? name : tr("%1 (%2)").arg(name, description));
}

void OutputFormatChooserWidget::setCurrentFormatIndex(int index)
{
    if (index >= 0 && index < m_comboBox->count())
        m_comboBox->setCurrentIndex(index);
}

} // namespace Orvand
