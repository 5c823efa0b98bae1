// SIGINT and SIGTERM ask a run to stop: the frame loop sees the request
// between ticks and ends the run through its normal close sequence. A second
// signal while that sequence runs ends the process at once, as if nothing
// had been caught.
#pragma once

namespace qs::platform {

// Installs the handlers; done before the platform layer starts, which then
// leaves them in place.
void CatchStopSignals();

// The signal that asked the run to stop; 0 while none has.
int StopSignal();

}  // namespace qs::platform
