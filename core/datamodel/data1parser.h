#pragma once

#include "datadescription.h"
#include "dataitem.h"

#include <QByteArray>

namespace Telvix {

// Which instrument generation produced a DATA1 answer.
enum class Data1Dialect : int {
    None = 0,       // the request was not "DATA1"
    LegacyLf = 1,   // LF line ends, answer ends with LF and NUL
    LegacyCrLf = 2, // older CR LF generation
    Current = 3,
};

enum RemoteDisplayKey : int {
    RemoteDisplayKeyNone = 0,
    RemoteDisplayKey1 = 1,
    RemoteDisplayKey2 = 2,
    RemoteDisplayKey8 = 3,
    RemoteDisplayKey16 = 4,
    RemoteDisplayKey128 = 5,
};

// The value instruments send for a number they could not determine. The parser shows
// it as written this way as "----"; whatever reads numbers out of values skips it in
// any spelling.
constexpr double invalidNumber = 999999.0;
constexpr char invalidNumberText[] = "999999.0";

QByteArray data1Request();
QByteArray remoteDisplayRequest(int key);

Data1Dialect detectDialect(const QByteArray &received, const QByteArray &written);

// Turns one complete DATA1 answer into a data set. The three repair steps are
// virtual so that an instrument class can adjust them for its generation.
class Data1Parser
{
public:
    virtual ~Data1Parser() = default;

    DataMultiHash parse(const QByteArray &received, const QByteArray &written,
                        const DataDescriptionTable &table, QObject *connection,
                        const QString &address) const;

    // Per-line repairs of older generations; sees id and value as received (value trimmed).
    virtual void normalizeItem(int &id, QString &value, Data1Dialect dialect) const;
    // Per-answer repairs of older generations.
    virtual void completeDataSet(DataMultiHash &set, Data1Dialect dialect) const;
    virtual void assignAverageSeconds(DataMultiHash &set) const;
};

} // namespace Telvix
