// The title controller's part in the tutorial: where the title's chains start and what the
// steps' effects do.
#include "data/GuideEffect.h"
#include "engine/core/Node.h"
#include "run/fightControl.h"
#include "title/startControl.h"

namespace danmu {

// Called at start-up once the profile is loaded, and again when changeFightState(false) reports
// the end of a run. Any other guideStep starts no chain here, so nothing happens until a later
// call finds one of these two.
void startControl::titleGuide() {
    if (!tools) return;
    if (guideStep == GuideProgress::kNewProfile) tools->goGuide(GuideChain::kTitle);
    else if (guideStep == GuideProgress::kBuffDone) tools->goGuide(GuideChain::kKeycap);
}

void startControl::guideEffect(GuideEffect effect) {
    switch (effect) {
        case GuideEffect::None: break;
        case GuideEffect::Start: startButton(); break;
        case GuideEffect::StepMode: stepMode(); break;
        case GuideEffect::ContinueBattle: {
            tools->releaseFreeze(FreezeReason::Tutorial);
            advanceTutorial(GuideProgress::kBattleDone);
            // The battle is looked up by name under the title. If it is gone or carries no
            // fightControl, the freeze is still released and the progress stored; just the cursor
            // change is skipped.
            eng::Node* battle = node()->find("mainGame(Clone)");
            if (auto* run = battle ? battle->getComponent<fightControl>() : nullptr) run->changeCursorState(false);
            break;
        }
        case GuideEffect::ContinueBuff: advanceTutorial(GuideProgress::kBuffDone); break;
        case GuideEffect::OpenUp: upButton(); break;
        case GuideEffect::End: advanceTutorial(GuideProgress::kFinished); break;
    }
}

}  // namespace danmu
