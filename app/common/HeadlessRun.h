#pragma once
#include "app/common/AppOptions.h"

namespace app {

/// Runs the game without a window: fixed frame time, null render and audio. Returns the
/// process exit status.
int RunHeadless(const AppOptions& options);

}  // namespace app
