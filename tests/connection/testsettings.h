#pragma once

#include <QTemporaryDir>

// Points every QSettings of the test process at a temporary folder, so that the tests
// neither read nor change the user's settings. Call first in initTestCase().
bool isolateSettings(const QTemporaryDir &folder);
