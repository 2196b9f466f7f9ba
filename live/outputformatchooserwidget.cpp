#include "outputformatchooserwidget.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStylePainter>

namespace Orvand {

namespace {

// Shows the chosen format cut with an ellipsis where the column is narrow, the full text
// in its tooltip; a plain combo box would cut the description off mid-word.
class ElidingComboBox : public QComboBox
{
public:
    explicit ElidingComboBox(QWidget *parent)
        : QComboBox(parent)
    {
        connect(this, &QComboBox::currentTextChanged, this, &QWidget::setToolTip);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QStylePainter painter(this);
        QStyleOptionComboBox option;
        initStyleOption(&option);
        painter.drawComplexControl(QStyle::CC_ComboBox, option);
        const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
        option.currentText = fontMetrics().elidedText(option.currentText, Qt::ElideRight, field.width());
        painter.drawControl(QStyle::CE_ComboBoxLabel, option);
    }
};

} // namespace

OutputFormatChooserWidget::OutputFormatChooserWidget(DataModelConverterManager *converterManager,
                                                     QObject *parent)
    : OutputFormatChooser(converterManager, parent)
    , m_group(new QGroupBox(tr("Output format")))
    , m_comboBox(new ElidingComboBox(m_group))
{
    // The long descriptions must not squeeze the raw data and the preview beside it; the
    // list that opens shows them in full.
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
