#pragma once
#include <initializer_list>
#include <string_view>

namespace eng {

class Component;

// Copy the fields one component exposes (its fields() description, the one that templates and
// the automation read) onto another of the same type, so that a component's fields are listed
// once and that list also serves resetting a reused object. Handles point at what the source's
// point at; lists of handles and JSON fields are left alone, and so is every field named in
// `except`. Nothing is allocated beyond what assigning the values takes (a string that fits its
// buffer takes nothing). Both components must be of the same type.
void copyFields(const Component& from, Component& to, std::initializer_list<std::string_view> except = {});

}  // namespace eng
