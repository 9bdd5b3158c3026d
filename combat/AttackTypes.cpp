/*
 * Holds the fixed table of enemy attack types, finds rows by number, and turns a projectile's name
 * into its kind. Callers share one table that is never changed once built, so the pointers and
 * spans handed out stay valid until the program ends.
 */
#include "combat/AttackTypes.h"

#include <array>

namespace danmu {

namespace {

constexpr std::array<std::string_view, 8> kArrows{"r", "dr", "ur", "l", "d", "u", "ul", "dl"};

// Rows hold vectors, which rules out a constexpr table like kArrows; the static is built on the
// first call instead.
const std::vector<AttackType>& rows() {
    constexpr VolleyShape D = VolleyShape::Directions;
    static const std::vector<AttackType> table{
        {0, {"r"}, true, 1.0f, 1.5f, D, {0}},
        {-1, {"r"}, true, 2.0f, 1.0f, D, {0}},
        {1, {"r", "ur", "dr"}, true, 0.5f, 1.0f, D, {45, 0, -45}},
        {-3, {"r", "ur", "dr"}, true, 1.0f, 1.0f, D, {45, 0, -45}},
        {-4, {"r", "ur", "dr"}, true, 1.0f, 1.0f, D, {45, 0, -45}},
        {-5, {"r", "ur", "dr", "u", "d"}, true, 1.0f, 1.0f, D, {90, 45, 0, -45, -90}},
        {2, {"l", "r"}, false, 1.0f, 1.0f, D, {0, -180}},
        {3, {"d", "u"}, false, 1.0f, 1.0f, D, {90, -90}},
        {4, {"dr", "ul"}, false, 1.0f, 1.0f, D, {135, -45}},
        {5, {"dl", "ur"}, false, 1.0f, 1.0f, D, {45, -135}},
        {6, {"r", "u", "d", "l"}, false, 1.0f, 1.5f, D, {0, 90, 180, -90}},
        {-9, {"r", "u", "d", "l"}, false, 1.0f, 1.0f, D, {0, 90, 180, -90}},
        {7, {"ur", "dr", "ul", "dl"}, false, 1.0f, 1.5f, D, {45, 135, -45, -135}},
        {-7, {"ur", "dr", "ul", "dl"}, false, 1.0f, 1.0f, D, {45, 135, -45, -135}},
        {-2, {"r", "dr", "ur", "l", "d", "u", "ul", "dl"}, false, 1.0f, 1.0f, D, {0, 90, 180, -90, 45, 135, -45, -135}},
        {-6, {}, false, 1.0f, 1.0f, VolleyShape::Wall, {}},
        {-8, {}, false, 4.0f, 1.0f, VolleyShape::WarnedDrop, {}},
    };
    return table;
}

}  // namespace

std::span<const AttackType> AttackTypes::table() { return rows(); }

const AttackType* AttackTypes::find(int type) {
    // Matched by value and not used as an index, because type numbers go below zero and the rows
    // are not in numeric order.
    for (const AttackType& row : rows())
        if (row.type == type) return &row;
    return nullptr;
}

std::span<const std::string_view> AttackTypes::arrowNames() { return kArrows; }

ProjectileKind projectileKind(std::string_view name) {
    constexpr std::string_view prefix = "bullet";
    // Exactly one character may follow the prefix: "bullet3" gives Bullet3, while "bullet",
    // "bullet9" and "bullet12" fly as Plain.
    if (name.size() != prefix.size() + 1 || name.substr(0, prefix.size()) != prefix) return ProjectileKind::Plain;
    const char digit = name.back();
    if (digit < '0' || digit > '8') return ProjectileKind::Plain;
    // Relies on each BulletN enumerator having the value N.
    return static_cast<ProjectileKind>(digit - '0');
}

}  // namespace danmu
