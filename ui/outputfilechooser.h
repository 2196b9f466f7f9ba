#pragma once

#include <QObject>
#include <QString>

namespace Orvand {

class DataModelConverterManager;
class StructuredDataModel;

// Writes the current converted data to a file. The name is either the one the user
// picks in a dialog (user-editable mode) or fixed by the program's options, and may be
// generated from the measurement's date and time. User choices are remembered; names
// given on the command line are not.
class OutputFileChooser : public QObject
{
    Q_OBJECT

public:
    OutputFileChooser(DataModelConverterManager *converterManager, StructuredDataModel *dataModel,
                      QObject *parent = nullptr);

    QString fileOrPath() const { return m_fileOrPath; }
    QString baseName() const { return m_baseName; }
    QString extension() const { return m_extension; }
    bool autogenerate() const { return m_autogenerate; }
    bool usereditable() const { return m_usereditable; }
    bool debugMode() const { return m_debugMode; }

    // path may name a directory, a file or both; store = remember it for the next run.
    void setFileOrPath(const QString &path, bool store);
    // Used for generated names of this run only.
    void setBaseName(const QString &text);
    void setExtension(const QString &text);

    // <directory>/<base>[_yyyyMMdd_HHmmss].<extension>, the moment taken from the first
    // date and time of the current data.
    QString generatedFileName() const;

    // Replaces fileName as a whole or leaves it untouched: the text goes to a temporary
    // file beside it that is renamed over it only once everything is written (or straight
    // into it where the directory allows no temporary file). UTF-8 without byte order mark.
    static bool writeFile(const QString &fileName, const QString &text, QString *errorString = nullptr);

    // Success messages name the file.
    virtual void setDebugMode(bool debugMode);
    // The chosen file, or an empty text when the user cancelled.
    virtual QString askSaveFileName(const QString &proposal) = 0;
    virtual void showInformation(const QString &text, const QString &informativeText) = 0;
    virtual void showCritical(const QString &text, const QString &informativeText) = 0;

Q_SIGNALS:
    // Brackets every dialog and message of a save so that live views can pause.
    void ongoingUserAction(bool useraction);
    // A save's outcome for the status log: the file it went to, or why it did not.
    void statusMessageChanged(const QString &message);
    // The data are in fileName, as a whole.
    void fileSaved(const QString &fileName);

public Q_SLOTS:
    // fromGui: the user switched it; only then is the choice remembered, and switching
    // generation off turns a remembered file name into its directory.
    virtual void setAutogenerate(bool autogenerate, bool fromGui);
    void setAutogenerate(bool autogenerate);
    virtual void setUsereditable(bool usereditable);
    virtual void saveToFileRequested();

private:
    void saveWithDialog(const QString &data, const QString &proposal);
    void saveToFixedFile(const QString &data, const QString &fileName);
    void reportSaved(const QString &fileName);
    void reportWriteFailure(const QString &fileName, const QString &errorString);

    DataModelConverterManager *m_converterManager; // not owned
    StructuredDataModel *m_dataModel;              // not owned
    QString m_fileOrPath;
    QString m_baseName;
    QString m_extension;
    bool m_autogenerate = true;
    bool m_usereditable = true;
    bool m_debugMode = false;
};

} // namespace Orvand
