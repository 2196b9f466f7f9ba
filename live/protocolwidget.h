#pragma once

#include "protocol.h"

#include <QGroupBox>
#include <QPointer>
#include <QPushButton>

class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace Orvand {

// The "Protocol..." button beside Save and Copy, the company's fields in the options,
// the customer form and the print preview with printing and saving as PDF.
class ProtocolWidget : public Protocol
{
    Q_OBJECT

public:
    ProtocolWidget(StructuredDataModel *dataModel, const TrendView *trendView, QObject *parent = nullptr);
    ~ProtocolWidget() override;

    // Both owned here until a layout takes them.
    QPushButton *protocolButton() const { return m_button; }
    QGroupBox *optionsWidget() const { return m_options; }

    bool askFields(ProtocolFields &fields, bool trendAvailable) override;
    void showPreview(const ProtocolContent &content) override;
    QString askSaveFileName(const QString &proposal) override;
    void showCritical(const QString &text, const QString &informativeText) override;
    void setAvailable(bool available) override;

private:
    void buildOptions();
    void storeCompany() const;
    void showNoPrinter(QWidget *parent);

    QPointer<QPushButton> m_button;
    QPointer<QGroupBox> m_options;
    QLineEdit *m_companyName = nullptr;
    QPlainTextEdit *m_companyAddress = nullptr;
    QLineEdit *m_companyPhone = nullptr;
    QLineEdit *m_companyEmail = nullptr;
};

} // namespace Orvand
