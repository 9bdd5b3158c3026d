#pragma once
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

namespace eng {

class Component;

// Sets one field a component exposes, through the same field description that templates
// fill and inspection reads (Component::fields, JsonFieldReader), so a value is checked
// exactly as a template's would be. The field is named as inspection shows it, a field in a
// group as "group.field". The value is one protocol word: a string field takes it as it is;
// every other field takes JSON (3, 2.5, true, [1, 2], "text"), and a word that is no JSON
// counts as a string (so a colour may be written #rrggbb or #rrggbbaa). Handles can only be
// cleared (null, or [] for a list): the protocol has no way to name what they point at; a
// handle the component declares required (FieldVisitor::requiredField) refuses a null, as a
// template's would. Nothing changes when it refuses.
class FieldSetter {
public:
    // A missing field, a group named as a field, or a value of the wrong kind.
    struct Refused : std::runtime_error {
        using std::runtime_error::runtime_error;
    };

    // Set the field and answer its value as inspection now shows it; throws Refused.
    static nlohmann::json set(Component& component, const std::string& field, const std::string& word);
};

}  // namespace eng
