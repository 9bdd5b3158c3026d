#include "title/TitleGuide.h"

#include "engine/core/Node.h"
#include "run/fightControl.h"
#include "title/startControl.h"

namespace danmu {

void TitleGuide::start() {
    if (!title_.tools) return;
    if (title_.guideStep == GuideProgress::kNewProfile) title_.tools->goGuide(GuideChain::kTitle);
    else if (title_.guideStep == GuideProgress::kBuffDone) title_.tools->goGuide(GuideChain::kKeycap);
}

void TitleGuide::effect(GuideEffect effect) {
    switch (effect) {
        case GuideEffect::None: break;
        case GuideEffect::Start: title_.startButton(); break;
        case GuideEffect::StepMode: title_.stepMode(); break;
        case GuideEffect::ContinueBattle: {
            title_.tools->releaseFreeze(FreezeReason::Tutorial);
            title_.advanceTutorial(GuideProgress::kBattleDone);
            eng::Node* battle = title_.node()->find("mainGame(Clone)");
            if (auto* run = battle ? battle->getComponent<fightControl>() : nullptr) run->changeCursorState(false);
            break;
        }
        case GuideEffect::ContinueBuff: title_.advanceTutorial(GuideProgress::kBuffDone); break;
        case GuideEffect::OpenUp: title_.upButton(); break;
        case GuideEffect::End: title_.advanceTutorial(GuideProgress::kFinished); break;
    }
}

}  // namespace danmu
