/*
 * Puts the manager's converted text on the system clipboard and reports the copy together with the
 * converter's name.
 */
#include "outputclipboard.h"

#include "datamodelconvertermanager.h"

#include <QClipboard>
#include <QGuiApplication>

namespace Orvand {

OutputClipboard::OutputClipboard(DataModelConverterManager *converterManager, QObject *parent)
    : QObject(parent)
    , m_clipboard(QGuiApplication::clipboard())
    , m_converterManager(converterManager)
{
}

void OutputClipboard::copyCurrentConvertedDataToClipboard()
{
    // Without data, what the user had on the clipboard before stays there and no message is sent.
    if (!m_converterManager->hasData())
        return;
    m_clipboard->setText(m_converterManager->convertedData(), QClipboard::Clipboard);
    emit statusMessageChanged(tr("Copied %1 data to the clipboard").arg(m_converterManager->currentConverterName()));
}

} // namespace Orvand
