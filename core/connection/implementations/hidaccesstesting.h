#pragma once

#include "hidreportdevice.h"

// Seams for the tests of the access functions. They are not exported from
// libtelvixhid; tests link the static build of the same code.
namespace Orvand::HidAccessTesting {

// Replaces the system's report device until called again with nullptr.
void useReportDevice(HidReportDevice *device);
// Whether the polling thread exists.
bool isPolling();

} // namespace Orvand::HidAccessTesting
