#pragma once
// UiRect lives with the interface's draw data, which the render layer reads.
#include "engine/render/CanvasDraw.h"
