/*
 * Builds a protocol from the measured items and saves it as a PDF. protocolRequested() copies the
 * items, asks for the fields and hands the combined content to the preview. savePdfRequested()
 * works on the content it is given, so later answers do not alter it. Availability follows the
 * data model's changes.
 */
#include "protocol.h"

#include "livestructureddatamodel.h"
#include "protocoldocument.h"
#include "storedsetting.h"
#include "trendview.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSettings>
#include <QStandardPaths>
#include <QTime>

namespace Orvand {

namespace {

const QString directoryKey = QStringLiteral("Protocol/directory");

} // namespace

Protocol::Protocol(StructuredDataModel *dataModel, const TrendView *trendView, QObject *parent)
    : QObject(parent)
    , m_dataModel(dataModel)
    , m_trendView(trendView)
{
    // Availability is first announced with the model's next change; until then isAvailable() has
    // to be asked.
    connect(m_dataModel, &PlainDataModel::dataChanged, this, &Protocol::onDataChanged);
}

bool Protocol::isAvailable() const
{
    return !m_dataModel->items().isEmpty();
}

void Protocol::onDataChanged()
{
    setAvailable(isAvailable());
}

// Uses the items of this moment, whereas protocolRequested() passes contentOf() a copy taken
// earlier.
ProtocolContent Protocol::snapshot(const ProtocolFields &fields) const
{
    return contentOf(m_dataModel->items(), fields);
}

ProtocolContent Protocol::contentOf(const Telvix::DataMultiHash &data, const ProtocolFields &fields) const
{
    // Null stands for no history. The filter below reads through view, which may be null as well,
    // so it may be asked only when trend is set.
    const TrendRecorder *trend = m_trendView && m_trendView->hasHistory() ? &m_trendView->recorder() : nullptr;
    const TrendView *view = m_trendView;
    // The charts of the values ticked on the trend page.
    return ProtocolCollector::collect(data, fields, trend,
                                      [view](int quantity) { return view->isQuantityShown(quantity); });
}

void Protocol::protocolRequested()
{
    if (!isAvailable())
        return;
    // The data as they were when the user asked, not what came while the form was open.
    const Telvix::DataMultiHash data = m_dataModel->items();
    ProtocolFields fields = ProtocolFields::stored();
    // A refused form ends here, before the customer's fields are stored.
    if (!askFields(fields, m_trendView && m_trendView->hasHistory()))
        return;
    fields.storeCustomer();
    showPreview(contentOf(data, fields));
}

QString Protocol::proposedPath(const ProtocolContent &content) const
{
    QString directory = QSettings().value(directoryKey).toString();
    // The remembered directory may have been removed or be on a drive that is no longer connected.
    if (directory.isEmpty() || !QFileInfo(directory).isDir())
        directory = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QDir(directory).filePath(ProtocolCollector::proposedFileName(content));
}

bool Protocol::savePdf(const ProtocolContent &content, const QString &fileName)
{
    const QString shownName = QDir::toNativeSeparators(fileName);
    // The error text stays in m_errorString, where savePdfRequested() picks it up for its message.
    if (!ProtocolDocument(content).writePdf(fileName, &m_errorString)) {
        log(tr("Can't write the protocol to %1: %2").arg(shownName, m_errorString));
        return false;
    }
    log(tr("Saved the protocol to %1").arg(shownName));
    return true;
}

void Protocol::savePdfRequested(const ProtocolContent &content)
{
    QString fileName = askSaveFileName(proposedPath(content));
    if (fileName.isEmpty())
        return;
    // The suffix is what follows the last dot: "report" becomes "report.pdf", while "report.v2"
    // already has one and stays as it is.
    if (QFileInfo(fileName).suffix().isEmpty())
        fileName += QStringLiteral(".pdf");
    // Stored before writing, so the next proposal starts in this directory even if the write
    // fails.
    storeSetting(directoryKey, QFileInfo(fileName).absolutePath());
    if (!savePdf(content, fileName))
        showCritical(tr("Can't write the protocol to %1.").arg(QDir::toNativeSeparators(fileName)), m_errorString);
}

// Adds the time in front and the full stop at the end, so callers pass text without one.
void Protocol::log(const QString &text)
{
    emit statusLine(tr("%1: Protocol: %2.").arg(QLocale().toString(QTime::currentTime(), QLocale::LongFormat), text));
}

} // namespace Orvand
