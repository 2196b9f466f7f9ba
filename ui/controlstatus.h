#pragma once

namespace Orvand {

// What the controls show on their buttons and check boxes about the last operation.
enum ControlStatus : int {
    StatusNeutral = 0,
    StatusSuccess = 1,
    StatusRunning = 2,
    StatusFailure = 3,
};

} // namespace Orvand
