#pragma once

#include "dataitem.h"
#include "protocolcontent.h"
#include "trendrecorder.h"

#include <QObject>
#include <QString>

namespace Orvand {
class StructuredDataModel;
}

// Writes the protocol of the last data set, with the trend of every answer polled, as
// the window would for the same answers.
class ProtocolOutput : public QObject
{
    Q_OBJECT

public:
    ProtocolOutput(Orvand::StructuredDataModel *model, const Orvand::ProtocolFields &fields,
                   QObject *parent = nullptr);

    bool write(const QString &fileName, QString *errorString) const;

private:
    void onDataChanged();

    Orvand::StructuredDataModel *m_model; // not owned
    Orvand::ProtocolFields m_fields;
    // A close empties the model; the protocol is of what came before.
    Telvix::DataMultiHash m_lastData;
    Orvand::TrendRecorder m_trend;
};
