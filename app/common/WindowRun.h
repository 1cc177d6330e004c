#pragma once
#include "app/common/AppOptions.h"

namespace app {

/// Runs the game in a desktop window with the GL renderer and the sound device, until the
/// window closes (or for --frames frames). With --screenshot it renders the frames at the fixed
/// frame time, writes the last one as a PNG and ends. Returns the process exit status.
int RunWindow(const AppOptions& options);

}  // namespace app
