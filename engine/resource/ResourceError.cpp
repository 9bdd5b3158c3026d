/*
 * Composes the message in one of two shapes, by JSON path or by line and column, and keeps its
 * parts for callers to read.
 */
#include "engine/resource/ResourceError.h"

namespace eng {

// The base is initialised first, so format reads the four strings before the members move them
// away.
ResourceError::ResourceError(std::string file, std::string pointer, std::string expected, std::string found)
    : std::runtime_error(format(file, pointer, expected, found)),
      file_(std::move(file)),
      pointer_(std::move(pointer)),
      expected_(std::move(expected)),
      found_(std::move(found)) {}

ResourceError::ResourceError(std::string file, std::string pointer, std::string expected, std::string found, int line,
                             int column, std::string text)
    : std::runtime_error(std::move(text)),
      file_(std::move(file)),
      pointer_(std::move(pointer)),
      expected_(std::move(expected)),
      found_(std::move(found)),
      line_(line),
      column_(column) {}

ResourceError ResourceError::syntax(std::string file, int line, int column, std::string message) {
    // Built before file and message are moved from below.
    std::string text = file + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + message;
    return ResourceError(std::move(file), "", "JSON", std::move(message), line, column, std::move(text));
}

// Gives "a.json: /speed: expected number, got string"; an empty pointer drops the middle part.
std::string ResourceError::format(const std::string& file, const std::string& pointer, const std::string& expected,
                                  const std::string& found) {
    std::string text = file.empty() ? std::string("<text>") : file;
    if (!pointer.empty()) text += ": " + pointer;
    text += ": expected " + expected + ", got " + found;
    return text;
}

}  // namespace eng
