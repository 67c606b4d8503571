// CrashPoint: a named moment inside a write at which the kill tests stop the program. When the
// environment variable KX_CRASH_AT holds that name, the process kills itself there (SIGKILL:
// no clean-up runs, as when the power goes). Otherwise it does nothing.
#pragma once

namespace kx {

void CrashPoint(const char* moment);

}  // namespace kx
