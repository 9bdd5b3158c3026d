/*
 * Scans a line once from left to right and gathers bare and quoted words in order. A blank or
 * comment-only line gives an empty list, which differs from the nullopt of an unclosed quote.
 */
#include "engine/automation/CommandTokens.h"

namespace eng {

std::optional<std::vector<std::string>> CommandTokens::split(std::string_view line, std::string& error) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            ++i;
            continue;
        }
        if (c == '#') break;
        std::string word;
        if (c == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char d = line[i++];
                // Before any other character, or at the end of the line, a backslash is kept as it
                // stands.
                if (d == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) {
                    word += line[i++];
                } else if (d == '"') {
                    closed = true;
                    break;
                } else {
                    word += d;
                }
            }
            if (!closed) {
                error = "unterminated quote";
                return std::nullopt;
            }
        } else {
            // A bare word ends only at a blank, so a '#' or a quote inside it is ordinary text:
            // a#b is one word.
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '\n')
                word += line[i++];
        }
        words.push_back(std::move(word));
    }
    return words;
}

}  // namespace eng
