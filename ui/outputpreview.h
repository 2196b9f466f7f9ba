#pragma once

#include <QObject>
#include <QString>

namespace Orvand {

class DataModelConverterManager;

// Shows every new converted text unless paused; resuming shows the latest one at once.
class OutputPreview : public QObject
{
    Q_OBJECT

public:
    explicit OutputPreview(DataModelConverterManager *converterManager, QObject *parent = nullptr);

    bool previewActive() const { return m_previewActive; }

    virtual void setPreviewActive(bool previewActive);
    virtual void showPreviewText(const QString &text) = 0;

public Q_SLOTS:
    void onConvertedDataChanged(const QString &convertedData);

private:
    DataModelConverterManager *m_converterManager; // not owned
    bool m_previewActive = true;
};

} // namespace Orvand
