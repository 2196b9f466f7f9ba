/*
 * Redirects QSettings to a temporary folder and empties it between test cases. The redirection
 * reaches only QSettings objects created after it.
 */
#include "testsettings.h"

#include "connectionmodel.h"

#include <QCoreApplication>
#include <QSettings>
#include <QStandardPaths>

bool isolateSettings(const QTemporaryDir &folder)
{
    if (!folder.isValid())
        return false;
    QStandardPaths::setTestModeEnabled(true);
    if (QCoreApplication::organizationName().isEmpty())
        QCoreApplication::setOrganizationName(Orvand::defaultOrganizationName);
    for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
        QSettings::setPath(format, QSettings::UserScope, folder.path());
        QSettings::setPath(format, QSettings::SystemScope, folder.path() + QStringLiteral("/system"));
    }
    return true;
}

void TestSettings::clear()
{
    QSettings().clear();
    // Values stored for the whole organisation lie apart from the application's own and survive
    // the clear() above.
    QSettings(QCoreApplication::organizationName(), QString()).clear();
}
