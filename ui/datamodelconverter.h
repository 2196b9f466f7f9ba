#pragma once

#include <QString>

namespace Orvand {

class PlainDataModel;

// One output format: turns the data model's current content into one text. The base
// is the empty format ("Empty"), never offered to the user.
class DataModelConverter
{
public:
    explicit DataModelConverter(const PlainDataModel *model);
    virtual ~DataModelConverter();

    DataModelConverter(const DataModelConverter &) = delete;
    DataModelConverter &operator=(const DataModelConverter &) = delete;

    // The format's short name, untranslated; the format chooser translates it in the
    // context "DataModelConverter".
    virtual QString name() const;
    // A longer explanation, translated.
    virtual QString description() const;
    virtual QString convert() const;

    const PlainDataModel *model() const { return m_model; }

private:
    const PlainDataModel *m_model; // not owned
};

} // namespace Orvand
