#include "connectionmodel.h"

#include "data1framing.h"

#include <QCoreApplication>
#include <QSettings>
#include <QThread>

namespace Orvand {

const QString defaultOrganizationName = QStringLiteral("Orvand GmbH");

namespace {

void registerMetaTypes()
{
    // Queued signals look their argument types up by the names written in the
    // signatures, so the short forms are registered as well.
    qRegisterMetaType<SearchResult>();
    qRegisterMetaType<SearchResultList>();
    qRegisterMetaType<ConnectionModel *>();
    qRegisterMetaType<ConnectionModel::ActionType>();
    qRegisterMetaType<ConnectionModel::ErrorType>();
    qRegisterMetaType<SearchResult>("SearchResult");
    qRegisterMetaType<SearchResultList>("SearchResultList");
    qRegisterMetaType<ConnectionModel::ActionType>("ActionType");
    qRegisterMetaType<ConnectionModel::ErrorType>("ErrorType");
    qRegisterMetaType<ConnectionModel::ActionType>("ConnectionModel::ActionType");
    qRegisterMetaType<ConnectionModel::ErrorType>("ConnectionModel::ErrorType");
}

QString organizationName()
{
    const QString name = QCoreApplication::organizationName();
    return name.isEmpty() ? defaultOrganizationName : name;
}

} // namespace

ConnectionModel::ConnectionModel(QObject *parent)
    : QObject(parent)
{
    registerMetaTypes();
}

ConnectionModel::~ConnectionModel() = default;

// ---- operations ----------------------------------------------------------

bool ConnectionModel::reset()
{
    setReceivedData(QByteArray(), QString(), QString());
    setOpened(false, QString());
    restartCounts();
    setCurrentAction(ActionReset, QString());
    return finish(doReset(), QString());
}

bool ConnectionModel::search()
{
    if (isOpen())
        close(openAddress());
    setCurrentAction(ActionSearch, QString());
    if (interrupted(QString()))
        return false;

    SearchResultList results;
    const ErrorType result = doSearch(results);
    sortSearchResults(results);
    for (SearchResult &found : results)
        found.connection = this;
    // A failed search replaces the list too: what was found before may be gone.
    setSearchResultList(results);
    const bool ok = finish(result, QString());
    if (ok)
        setStatusMessage(tr("Found %n device(s)", nullptr, results.size()), QString());
    return ok;
}

bool ConnectionModel::open(const QString &address)
{
    if (isOpen()) {
        if (openAddress() == address)
            return true;
        close(openAddress());
    }
    setCurrentAction(ActionOpen, address);
    if (interrupted(address))
        return false;

    restartCounts();
    const ErrorType result = doOpen(address);
    const bool ok = finish(result, address);
    if (ok)
        setOpened(true, address);
    return ok;
}

bool ConnectionModel::close(const QString &address)
{
    setCurrentAction(ActionClose, address);
    if (!isOpen() || openAddress() != address)
        return finish(ErrorNotOpen, address);

    const ErrorType result = doClose();
    const bool ok = finish(result, address);
    if (ok)
        setOpened(false, QString());
    return ok;
}

bool ConnectionModel::write(const QString &address, const QString &dataToWrite)
{
    if (openAddress() != address)
        open(address);
    {
        const std::lock_guard<std::mutex> locker(m_mutex);
        ++m_requestCount;
    }
    setCurrentAction(ActionWrite, address);
    if (interrupted(address))
        return false;
    if (!isOpen())
        return finish(ErrorNotOpen, address);

    QByteArray received;
    const ErrorType result = doWrite(dataToWrite, received);
    setReceivedData(received, address, dataToWrite);
    if (result == ErrorNone) {
        const std::lock_guard<std::mutex> locker(m_mutex);
        ++m_successCount;
    }
    return finish(result, address);
}

bool ConnectionModel::finish(ErrorType error, const QString &address)
{
    setError(error, address);
    setCurrentAction(ActionNone, address);
    return error == ErrorNone;
}

bool ConnectionModel::interrupted(const QString &address)
{
    if (!isInterruptionRequested())
        return false;
    finish(ErrorInterrupted, address);
    return true;
}

bool ConnectionModel::isInterruptionRequested() const
{
    return thread()->isInterruptionRequested();
}

// ---- framing ---------------------------------------------------------------

bool ConnectionModel::isReplyComplete(const QByteArray &buffer, Telvix::Data1Dialect dialect,
                                      quint16 &length)
{
    const bool complete = Telvix::isFrameComplete(buffer, dialect, length);
    if (dialect == Telvix::Data1Dialect::LegacyLf) {
        // Nothing but the end tells such an answer is whole; pace the caller's polling.
        if (!complete)
            QThread::msleep(200);
        return complete;
    }
    if (!complete)
        return false;
    if (!verifyReply(buffer)) {
        setStatusMessage(tr("Wrong data checksum"), openAddress());
        return false;
    }
    return true;
}

QByteArray ConnectionModel::replyPayload(const QByteArray &buffer, quint16 length)
{
    return Telvix::framePayload(buffer, length);
}

bool ConnectionModel::verifyReply(const QByteArray &)
{
    return true;
}

ConnectionModel::ErrorType ConnectionModel::collectReply(const WaitForData &waitForData,
                                                         const QString &dataToWrite,
                                                         QByteArray &received, int tries)
{
    received.clear();
    QByteArray buffer;
    for (; tries > 0; --tries) {
        if (!waitForData(buffer))
            continue;
        // Garbage or a prefix announcing more than can ever arrive must not grow the
        // buffer without end.
        if (buffer.size() > maximumReplySize)
            return ErrorInvalidData;
        quint16 length = 0;
        if (isReplyComplete(buffer, dataDialect(buffer, dataToWrite), length)) {
            received = replyPayload(buffer, length);
            return ErrorNone;
        }
    }
    return ErrorInvalidData;
}

Telvix::Data1Dialect ConnectionModel::dataDialect(const QByteArray &receivedBytes,
                                                  const QString &writtenData) const
{
    const Telvix::Data1Dialect dialect = Telvix::detectDialect(receivedBytes, writtenData.toLatin1());
    return dialect == Telvix::Data1Dialect::None ? Telvix::Data1Dialect::Current : dialect;
}

// ---- search-result cache ---------------------------------------------------

QString ConnectionModel::settingsGroup() const
{
    QString className = QString::fromLatin1(metaObject()->className());
    const QLatin1String prefix("Orvand::");
    if (className.startsWith(prefix))
        className.remove(0, prefix.size());
    return QStringLiteral("SearchResults/") + className;
}

void ConnectionModel::saveSearchResults()
{
    const SearchResultList list = searchResultList();
    QSettings settings(organizationName(), QString());
    settings.beginGroup(settingsGroup());
    settings.remove(QString());
    settings.setValue(QStringLiteral("count"), list.size());
    for (int i = 0; i < list.size(); ++i) {
        settings.beginGroup(QString::number(i));
        settings.setValue(QStringLiteral("name"), list.at(i).name);
        settings.setValue(QStringLiteral("serialnumber"), list.at(i).serialNumber);
        settings.setValue(QStringLiteral("address"), list.at(i).address);
        settings.endGroup();
    }
    settings.endGroup();
    settings.sync();
}

void ConnectionModel::loadSearchResults()
{
    SearchResultList list;
    {
        QSettings settings(organizationName(), QString());
        settings.beginGroup(settingsGroup());
        const int count = settings.value(QStringLiteral("count"), 0).toInt();
        for (int i = 0; i < count; ++i) {
            settings.beginGroup(QString::number(i));
            SearchResult result;
            result.connection = this;
            result.name = settings.value(QStringLiteral("name")).toString();
            result.serialNumber = settings.value(QStringLiteral("serialnumber")).toString();
            result.address = settings.value(QStringLiteral("address")).toString();
            list.append(result);
            settings.endGroup();
        }
    }
    setSearchResultList(list);
}

// ---- getters ---------------------------------------------------------------

SearchResultList ConnectionModel::searchResultList() const
{
    const std::lock_guard<std::mutex> locker(m_mutex);
    return m_searchResultList;
}

QString ConnectionModel::receivedData() const
{
    const std::lock_guard<std::mutex> locker(m_mutex);
    return m_receivedData;
}

QString ConnectionModel::name() const
{
    const std::lock_guard<std::mutex> locker(m_mutex);
    return m_name;
}

ConnectionModel::ActionType ConnectionModel::currentAction() const
{
    const std::lock_guard<std::mutex> locker(m_mutex);
    return m_currentAction;
}

ConnectionModel::ErrorType ConnectionModel::error() const
{
    const std::lock_guard<std::mutex> locker(m_mutex);
    return m_error;
}

QString ConnectionModel::statusMessage() const
{
    const std::lock_guard<std::mutex> locker(m_mutex);
    return m_statusMessage;
}

bool ConnectionModel::isOpen() const
{
    const std::lock_guard<std::mutex> locker(m_mutex);
    return m_opened;
}

QString ConnectionModel::openAddress() const
{
    const std::lock_guard<std::mutex> locker(m_mutex);
    return m_openAddress;
}

int ConnectionModel::requestCount() const
{
    const std::lock_guard<std::mutex> locker(m_mutex);
    return m_requestCount;
}

int ConnectionModel::successCount() const
{
    const std::lock_guard<std::mutex> locker(m_mutex);
    return m_successCount;
}

// ---- setters ---------------------------------------------------------------

void ConnectionModel::setName(const QString &name)
{
    const std::lock_guard<std::mutex> locker(m_mutex);
    m_name = name;
}

void ConnectionModel::setReceivedData(const QByteArray &bytes, const QString &address,
                                      const QString &writtenData)
{
    QString text;
    if (!bytes.isNull()) {
        const int end = bytes.indexOf('\0');
        text = QString::fromLatin1(bytes.constData(), end < 0 ? bytes.size() : end);
    }
    {
        const std::lock_guard<std::mutex> locker(m_mutex);
        m_receivedData = text;
    }
    emit receivedDataChanged(text, this, address, writtenData);
}

void ConnectionModel::setSearchResultList(const SearchResultList &list)
{
    {
        const std::lock_guard<std::mutex> locker(m_mutex);
        m_searchResultList = list;
    }
    saveSearchResults();
    emit searchResultListChanged(list, this);
}

void ConnectionModel::setStatusMessage(const QString &text, const QString &address)
{
    {
        const std::lock_guard<std::mutex> locker(m_mutex);
        m_statusMessage = text;
    }
    emit statusMessageChanged(text, this, address);
}

void ConnectionModel::setCurrentAction(ActionType action, const QString &address)
{
    {
        const std::lock_guard<std::mutex> locker(m_mutex);
        m_currentAction = action;
    }
    emit currentActionChanged(action, this, address);
}

void ConnectionModel::setError(ErrorType error, const QString &address)
{
    ActionType action = ActionNone;
    {
        const std::lock_guard<std::mutex> locker(m_mutex);
        m_error = error;
        action = m_currentAction;
    }
    emit errorChanged(error, action, this, address);
}

void ConnectionModel::setOpened(bool opened, const QString &address)
{
    const std::lock_guard<std::mutex> locker(m_mutex);
    m_opened = opened;
    m_openAddress = address;
}

void ConnectionModel::restartCounts()
{
    const std::lock_guard<std::mutex> locker(m_mutex);
    m_requestCount = 0;
    m_successCount = 0;
}

// ---- texts -------------------------------------------------------------------

QString actionTypeText(int action)
{
    switch (action) {
    case ConnectionModel::ActionNone: return ConnectionModel::tr("Idle");
    case ConnectionModel::ActionReset: return ConnectionModel::tr("Resetting");
    case ConnectionModel::ActionSearch: return ConnectionModel::tr("Searching for devices");
    case ConnectionModel::ActionOpen: return ConnectionModel::tr("Opening connection");
    case ConnectionModel::ActionClose: return ConnectionModel::tr("Closing connection");
    case ConnectionModel::ActionWrite: return ConnectionModel::tr("Writing data");
    default: return ConnectionModel::tr("Unknown action");
    }
}

QString errorTypeText(int error)
{
    switch (error) {
    case ConnectionModel::ErrorNone: return ConnectionModel::tr("No error");
    case ConnectionModel::ErrorDongleAccess: return ConnectionModel::tr("Access to dongle not possible");
    case ConnectionModel::ErrorDeviceAccess: return ConnectionModel::tr("Access to device not possible");
    case ConnectionModel::ErrorInvalidData: return ConnectionModel::tr("Received invalid data");
    case ConnectionModel::ErrorAlreadyOpen:
        return ConnectionModel::tr("There is already an open connection");
    case ConnectionModel::ErrorNotOpen: return ConnectionModel::tr("There is no open connection");
    case ConnectionModel::ErrorInterrupted: return ConnectionModel::tr("Interruption requested");
    case ConnectionModel::ErrorNotSupported: return ConnectionModel::tr("Not implemented");
    default: return ConnectionModel::tr("Unknown error");
    }
}

} // namespace Orvand
