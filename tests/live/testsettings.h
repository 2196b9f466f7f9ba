#pragma once

// Points every QSettings of the test process at a fresh temporary folder, so that no
// test reads or writes the user's real settings.

#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>

class TestSettings
{
public:
    TestSettings()
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_folder.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_folder.path());
    }

    // Forgets everything the previous test case stored.
    static void clear()
    {
        QSettings().clear();
        QSettings(QCoreApplication::organizationName(), QString()).clear();
    }

private:
    QTemporaryDir m_folder;
};
