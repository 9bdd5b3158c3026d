#pragma once
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

#include "engine/core/Node.h"

namespace eng {

class ComponentRegistry;

// Builds a template's node tree from its JSON (the format is in docs/resources.md):
// a node object with name, tag, active, transform and rect keys, "components" and
// "children"; {"template": "name", ...} makes a child that is a copy of another template,
// with the keys beside it overriding. Handles ({"ref": "path"}) are resolved from the
// template's root once the whole tree exists. Every fault throws a ResourceError naming
// the source, the JSON path, what was expected and what was found.
class TemplateParser {
public:
    // Finds another template by name: nothing when there is none. It may throw a ResourceError;
    // one with an empty file is about the reference itself and gets the referring place.
    using Lookup = std::function<const Node*(const std::string& name)>;
    // Deepest nesting of children accepted.
    static constexpr int kMaxDepth = 64;

    // Parse text and build its tree. rootName names the root unless the text does.
    static std::unique_ptr<Node> parse(std::string_view text, const std::string& sourceName,
                                       const ComponentRegistry& registry, const Lookup& lookup = {},
                                       const std::string& rootName = "");
    // Build from an already parsed document.
    static std::unique_ptr<Node> build(const nlohmann::json& document, const std::string& sourceName,
                                       const ComponentRegistry& registry, const Lookup& lookup = {},
                                       const std::string& rootName = "");
};

}  // namespace eng
