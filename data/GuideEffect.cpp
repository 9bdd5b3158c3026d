/*
 * Maps the effect words of the tutorial table to GuideEffect values through one constant list,
 * searched from the front.
 */
#include "data/GuideEffect.h"

#include <array>
#include <utility>

namespace danmu {

namespace {

// The one table of effect words.
constexpr std::array<std::pair<std::string_view, GuideEffect>, 7> kWords = {{
    {"", GuideEffect::None},
    {"start", GuideEffect::Start},
    {"stepMode", GuideEffect::StepMode},
    {"continueBattle", GuideEffect::ContinueBattle},
    {"continueBuff", GuideEffect::ContinueBuff},
    {"openUp", GuideEffect::OpenUp},
    {"end", GuideEffect::End},
}};

}  // namespace

// The comparison is exact and case-sensitive: "start" is known, but "Start" gives nothing.
std::optional<GuideEffect> guideEffectFromWord(std::string_view word) {
    for (const auto& [w, effect] : kWords)
        if (w == word) return effect;
    return std::nullopt;
}

}  // namespace danmu
