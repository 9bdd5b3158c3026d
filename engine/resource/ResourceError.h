#pragma once
#include <stdexcept>
#include <string>

namespace eng {

// Bad content, reported GNU style: "assets/templates/player.json: /components/0/speed:
// expected number, got string". Syntax errors carry a line and column instead of a JSON path.
class ResourceError : public std::runtime_error {
public:
    // An error at a JSON path (empty: about the whole file).
    ResourceError(std::string file, std::string pointer, std::string expected, std::string found);
    // A syntax error at a line and column (both from 1).
    static ResourceError syntax(std::string file, int line, int column, std::string message);

    // The file, as the store names it (root folder included); empty while the caller adds it.
    const std::string& file() const { return file_; }
    // The JSON pointer to the faulty value ("/components/0/speed"), empty for the whole file.
    const std::string& pointer() const { return pointer_; }
    // What the content should have had there ("number").
    const std::string& expected() const { return expected_; }
    // What it had instead ("string"); for syntax errors, the parser's explanation.
    const std::string& found() const { return found_; }
    // Position of a syntax error; 0 for other errors.
    int line() const { return line_; }
    int column() const { return column_; }

private:
    ResourceError(std::string file, std::string pointer, std::string expected, std::string found, int line, int column,
                  std::string text);
    static std::string format(const std::string& file, const std::string& pointer, const std::string& expected,
                              const std::string& found);

    std::string file_;
    std::string pointer_;
    std::string expected_;
    std::string found_;
    int line_ = 0;
    int column_ = 0;
};

}  // namespace eng
