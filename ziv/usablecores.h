#pragma once

namespace Telvix {

// The cores this process may run on: fewer than the machine has where it is confined
// to some of them (a container's share, taskset). At least 1.
int usableCores();

} // namespace Telvix
