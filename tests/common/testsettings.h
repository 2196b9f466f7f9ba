#pragma once

#include <QTemporaryDir>

// Points every QSettings of the test process at a temporary folder, so that the tests
// neither read nor change the user's settings. Call first in initTestCase(). A test that
// has not named an organisation gets the programs' own.
bool isolateSettings(const QTemporaryDir &folder);

// The same with a fresh folder of its own, kept while this lives.
class TestSettings
{
public:
    TestSettings() { isolateSettings(m_folder); }

    // Forgets everything the previous test case stored.
    static void clear();

private:
    QTemporaryDir m_folder;
};
