#pragma once
#include <string>
#include <string_view>

namespace eng {

// Code points to UTF-8, four bytes at most each (what texts, logs and messages are written in).
std::string encodeUtf8(std::u32string_view text);

}  // namespace eng
