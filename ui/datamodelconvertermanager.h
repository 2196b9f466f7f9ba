#pragma once

#include "datamodelconverter.h"

#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <vector>

namespace Orvand {

class PlainDataModel;

// Owns the output formats (DATA1, CSV, ZIV in this order), knows the current one and
// converts the data model again whenever the data or the choice changes.
class DataModelConverterManager : public QObject
{
    Q_OBJECT

public:
    // Nothing is converted before the first data change or choice.
    explicit DataModelConverterManager(PlainDataModel *model, QObject *parent = nullptr);
    ~DataModelConverterManager() override;

    // False, and nothing changes, for an index outside the list. Choosing the current
    // index again still announces both signals.
    bool setConverterIndex(int index);
    // Case-insensitive match on the converters' names.
    bool setConverterByName(const QString &name);
    // "DATA1, CSV, ZIV": for help texts and warnings.
    QString converterNames() const;

    // Owned by the manager.
    QList<DataModelConverter *> converters() const;
    int currentIndex() const { return m_currentIndex; }
    // The current format's untranslated name ("CSV").
    QString currentConverterName() const { return m_converters.at(m_currentIndex)->name(); }
    QString convertedData() const { return m_convertedData; }
    // Whether the model holds any item. Without data the converters still produce a
    // document (an empty ZIV result says STATE_OK), so outputs must ask this first.
    bool hasData() const { return m_hasData; }

Q_SIGNALS:
    void converterIndexChanged(int index);
    void convertedDataChanged(QString convertedData);

public Q_SLOTS:
    virtual void onDataChanged();

private:
    std::vector<std::unique_ptr<DataModelConverter>> m_converters;
    int m_currentIndex = 0;
    QString m_convertedData;
    bool m_hasData = false;
    PlainDataModel *m_model; // not owned
};

} // namespace Orvand
