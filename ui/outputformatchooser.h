#pragma once

#include <QObject>
#include <QString>

namespace Orvand {

class DataModelConverterManager;

// Chooses the converter whose text the output chain hands out. The choice made by the
// user is remembered; a choice forced by the command line is not.
class OutputFormatChooser : public QObject
{
    Q_OBJECT

public:
    // Selects the format stored by the last user choice (an unknown index leaves the first).
    explicit OutputFormatChooser(DataModelConverterManager *converterManager,
                                 QObject *parent = nullptr);

    DataModelConverterManager *converterManager() const { return m_converterManager; }

    virtual void setUsereditable(bool usereditable) = 0;
    // description may be empty.
    virtual void addFormat(const QString &name, const QString &description) = 0;

public Q_SLOTS:
    // Ignores an index outside the offered formats.
    virtual void setCurrentFormatIndex(int index) = 0;
    virtual void onOutputFormatChangedFromGui(int index);

protected:
    // Called once the controls exist: offers every converter (names translated for
    // display), follows the manager's choice and shows the current one.
    void offerFormats();

private:
    DataModelConverterManager *m_converterManager; // not owned
};

} // namespace Orvand
