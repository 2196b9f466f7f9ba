/*
 * Gathers data sets from the model as they change and turns them into a PDF on request. The latest
 * non-empty set replaces the one before, while each is also recorded in the trend, so write()
 * still works after the model is emptied.
 */
#include "protocoloutput.h"

#include "livestructureddatamodel.h"
#include "protocoldocument.h"

#include <QDateTime>

ProtocolOutput::ProtocolOutput(Orvand::StructuredDataModel *model, const Orvand::ProtocolFields &fields,
                               QObject *parent)
    : QObject(parent)
    , m_model(model)
    , m_fields(fields)
{
    connect(m_model, &Orvand::PlainDataModel::dataChanged, this, &ProtocolOutput::onDataChanged);
}

void ProtocolOutput::onDataChanged()
{
    const Telvix::DataMultiHash data = m_model->items();
    if (data.isEmpty())
        return;
    m_lastData = data;
    m_trend.record(Telvix::sortedByIndex(data), QDateTime::currentMSecsSinceEpoch());
}

bool ProtocolOutput::write(const QString &fileName, QString *errorString) const
{
    if (m_lastData.isEmpty()) {
        *errorString = QStringLiteral("no data set to write a protocol of");
        return false;
    }
    // A null trend goes to the collector when no answer times were recorded.
    const bool withTrend = !m_trend.answerTimes().isEmpty();
    const Orvand::ProtocolContent content =
        Orvand::ProtocolCollector::collect(m_lastData, m_fields, withTrend ? &m_trend : nullptr);
    return Orvand::ProtocolDocument(content).writePdf(fileName, errorString);
}
