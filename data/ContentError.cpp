/*
 * Builds a content error by handing its file, JSON path, expectation and finding unchanged to the
 * engine's resource error.
 */
#include "data/ContentError.h"

namespace danmu {

ContentError::ContentError(std::string file, std::string pointer, std::string expected, std::string found)
    : eng::ResourceError(std::move(file), std::move(pointer), std::move(expected), std::move(found)) {}

ContentError::ContentError(const eng::ResourceError& error) : eng::ResourceError(error) {}

}  // namespace danmu
