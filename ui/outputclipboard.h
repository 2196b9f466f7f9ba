#pragma once

#include <QObject>

class QClipboard;

namespace Orvand {

class DataModelConverterManager;

// Copies the current converted data, as it is, to the system clipboard.
class OutputClipboard : public QObject
{
    Q_OBJECT

public:
    explicit OutputClipboard(DataModelConverterManager *converterManager, QObject *parent = nullptr);

public Q_SLOTS:
    void copyCurrentConvertedDataToClipboard();

Q_SIGNALS:
    // A copy's outcome for the status log.
    void statusMessageChanged(const QString &message);

private:
    QClipboard *m_clipboard;                       // the application's; not owned
    DataModelConverterManager *m_converterManager; // not owned
};

} // namespace Orvand
