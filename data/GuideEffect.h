#pragma once
#include <optional>
#include <string_view>

namespace danmu {

// The steps the game enters the tutorial's chains at, and the desktop's own step for the
// phone's controls step.
struct GuideChain {
    static constexpr int kTitle = 0;
    static constexpr int kBattle = 11;
    static constexpr int kPhoneControls = 14;
    static constexpr int kDesktopControls = 16;
    static constexpr int kBuff = 21;
    static constexpr int kKeycap = 28;
};

// The profile's tutorial progress ("guideStep"): it only moves forward.
struct GuideProgress {
    static constexpr int kNewProfile = 0;
    static constexpr int kFirstRun = 1;
    static constexpr int kBattleDone = 2;
    static constexpr int kBuffDone = 3;
    static constexpr int kFinished = 4;
};

// What confirming a tutorial step does, by the word of the guide table's "effect".
enum class GuideEffect {
    // Empty: nothing.
    None,
    // "start": press the title's start button.
    Start,
    // "stepMode": press the stage-mode button.
    StepMode,
    // "continueBattle": the first room's fight goes on; the battle chain is done (step 2).
    ContinueBattle,
    // "continueBuff": the buff chain is done (step 3).
    ContinueBuff,
    // "openUp": open the keycap panel.
    OpenUp,
    // "end": the tutorial is finished (step 4).
    End,
};

// The effect a word names ("" is None); nothing for a word the game does not know.
std::optional<GuideEffect> guideEffectFromWord(std::string_view word);

}  // namespace danmu
