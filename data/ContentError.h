#pragma once
#include <string>

#include "engine/resource/ResourceError.h"

namespace danmu {

// Bad or missing game content, reported GNU style with the file, the JSON path, what was
// expected and what was found: "assets/config/enemy.json: /105/attr/damage: expected integer,
// got string". Start-up stops on it and shows the message.
class ContentError : public eng::ResourceError {
public:
    // An error at a JSON path of a file (an empty path: about the whole file).
    ContentError(std::string file, std::string pointer, std::string expected, std::string found);
    // The same error the resource store reported (a syntax error keeps its line and column).
    explicit ContentError(const eng::ResourceError& error);
};

}  // namespace danmu
