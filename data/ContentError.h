#pragma once
#include "engine/resource/ResourceError.h"

namespace danmu {

// Bad or missing game content, reported GNU style with the file, the JSON path, what was
// expected and what was found: "assets/config/enemy.json: /105/attr/damage: expected integer,
// got string". Start-up stops on it and shows the message. It is the engine's resource error:
// what the resource store reports passes through as it is.
using ContentError = eng::ResourceError;

}  // namespace danmu
