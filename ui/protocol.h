#pragma once

#include "protocolcontent.h"

#include <QObject>
#include <QString>

namespace Orvand {

class StructuredDataModel;
class TrendView;

// The measurement protocol of the window: offered while there are data; asks for the
// customer and site (prefilled from the last protocol), takes the current data and
// trend as they are at that moment and shows them for printing or saving as PDF. What
// the preview shows stays as it was taken, whatever arrives meanwhile.
class Protocol : public QObject
{
    Q_OBJECT

public:
    // trendView may be null: no charts then.
    Protocol(StructuredDataModel *dataModel, const TrendView *trendView, QObject *parent = nullptr);

    bool isAvailable() const;
    // The current data and trend with these fields.
    ProtocolContent snapshot(const ProtocolFields &fields) const;
    // Writes the PDF whole or not at all; says so in the status log either way.
    bool savePdf(const ProtocolContent &content, const QString &fileName);
    QString errorString() const { return m_errorString; }
    // The proposed file in the folder last saved to.
    QString proposedPath(const ProtocolContent &content) const;

    // The customer form; false when the user cancels.
    virtual bool askFields(ProtocolFields &fields, bool trendAvailable) = 0;
    virtual void showPreview(const ProtocolContent &content) = 0;
    virtual QString askSaveFileName(const QString &proposal) = 0;
    virtual void showCritical(const QString &text, const QString &informativeText) = 0;
    virtual void setAvailable(bool available) = 0;

public Q_SLOTS:
    void protocolRequested();
    // Asks for the file and writes it; a failure shows a message.
    void savePdfRequested(const Orvand::ProtocolContent &content);
    void onDataChanged();

Q_SIGNALS:
    // A line for the status log.
    void statusLine(const QString &line);

private:
    ProtocolContent contentOf(const Telvix::DataMultiHash &data, const ProtocolFields &fields) const;
    void log(const QString &text);

    StructuredDataModel *m_dataModel; // not owned
    const TrendView *m_trendView;     // not owned
    QString m_errorString;
};

} // namespace Orvand
