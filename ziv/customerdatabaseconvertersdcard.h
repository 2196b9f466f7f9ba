#pragma once

#include "customerdatabase.h"
#include "durablefiles.h"

#include <QCoreApplication>
#include <QDate>

#include <functional>
#include <vector>

namespace Telvix {

// The customer database as a memory card holds it, in either of the two layouts:
// the device-info card (one folder per fireplace, grouped by name) and the
// database card (a fixed table of fireplace lines with numbered folders).
class CustomerDatabaseConverterSdCard : public CustomerDatabase
{
    Q_DECLARE_TR_FUNCTIONS(Telvix::CustomerDatabaseConverterSdCard)

public:
    static constexpr int devInfoGroupSize = 20;
    static constexpr int databaseTableSize = 990;
    static constexpr int databaseMemLines = 10;
    static constexpr int addressLineLength = 24;
    static constexpr int backupCount = 9;

    void reset();
    // Takes the card root and recognises the layout by its marker file.
    bool open(const QString &path);
    bool loadCard(const QString &path);

    // Removes the customer data (keeping earlier databases of a database card as backups).
    bool deleteCustomerData();
    // Writes the current customers in the layout of the card that was opened. True
    // only once everything deleted and written since the card was opened is on it: a
    // card is pulled as soon as the office software reports success.
    bool save();

    QString rootPath() const { return m_rootPath; }
    bool hasDevInfoMarker() const { return m_devInfoMarker; }
    bool hasDatabaseMarker() const { return m_databaseMarker; }

    static QString sanitizeFolderName(const QString &text);
    // A DATABASE.CSV line that names a fireplace: seven separators and a first field.
    struct DatabaseLine
    {
        int index;  // among all lines of the table
        int start;  // where the line begins in the table
        int length; // without its line break
    };
    // The table's lines that name a fireplace, in order, found without taking them apart.
    static std::vector<DatabaseLine> databaseLines(const QString &table);
    // The eight trimmed fields of such a line.
    static QStringList databaseLineFields(const QString &table, const DatabaseLine &line);
    // Calls take for every line that names a fireplace, with its index among all lines
    // and its eight trimmed fields.
    static void forEachDatabaseLine(const QString &table,
                                    const std::function<void(int index, const QStringList &fields)> &take);

private:
    struct FolderReports;
    struct ReportFacts;
    struct CardFacts;

    bool readDevInfoCard();
    bool readDatabaseCard();
    // Safe on any thread: touches nothing but the folder and its result.
    // Gives the folder's visible subfolders when asked for them.
    static FolderReports readFolder(const QString &folder, const QByteArray &serialNumberId, CardFacts &facts,
                                    std::vector<QByteArray> *subfolders = nullptr);
    static void readReport(const QByteArray &report, const QByteArray &serialNumberId, FolderReports &folder,
                           Fireplace &fireplace, ReportFacts &facts);
    void takeFacts(CardFacts &facts);
    // Folders are added in card order: the newest date so far goes with each customer.
    // Takes the folder's customer.
    void addFolder(FolderReports &folder);

    bool writeDevInfoCard();
    bool writeDatabaseCard();
    bool writeAddressFile();
    bool deleteDevInfoData();
    bool deleteDatabaseData();

    QString m_rootPath;
    bool m_devInfoMarker = false;
    bool m_databaseMarker = false;
    QDate m_newestDate;
    QDate m_lastMeasurementDay; // the newest date when the last folder with measurements was added
    FileSystemSync m_changes;
};

} // namespace Telvix
