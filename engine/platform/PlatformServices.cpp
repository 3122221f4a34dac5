/*
 * Stores the one process-wide flag that usingDevices() reports.
 */
#include "engine/platform/PlatformServices.h"

namespace tb {

void PlatformServices::useDevices(bool on) { devices_ = on; }

}  // namespace tb
