#include "title/RunStart.h"

#include <exception>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/store/SaveValue.h"
#include "engine/tween/TweenManager.h"
#include "run/fightControl.h"
#include "title/Keycaps.h"
#include "title/startControl.h"

namespace danmu {

void RunStart::load(startControl& title, RunMode mode) {
    title.baseNum = Keycaps::keyBonuses(title.keyList);
    open(title, mode, title.stepNum, title.baseNum);
}

fightControl* RunStart::open(startControl& title, RunMode mode, int stage, const std::vector<int>& bonuses) {
    const eng::Node* tmpl = title.tools->loadTemplate("mainGame");
    if (!tmpl) {
        eng::Log::error("the battle scene template \"mainGame\" is missing");
        return nullptr;
    }
    title.fightState = true;
    if (title.startBgm) title.scene()->tweens().fadeVolume(*title.startBgm, 0.0f, 0.5f);
    eng::Node* fight = title.tools->setAObject(tmpl, title.node(), {0.0f, 0.0f});
    fightControl* run = fight->getComponent<fightControl>();
    if (!run) {
        eng::Log::error("the battle scene has no fightControl");
        fight->destroy();
        title.fightState = false;
        title.restoreTitleMusic();
        return nullptr;
    }
    try {
        run->init(&title, mode, stage, bonuses);
    } catch (const std::exception& e) {
        // A run that cannot start leaves nothing half-built behind: back to the title as it was.
        eng::Log::error(std::string("the run could not start: ") + e.what());
        fight->destroy();
        title.fightState = false;
        title.restoreTitleMusic();
        if (mode == RunMode::Continue) {
            // The saved run does not open: it is given up, and the player hears why.
            title.saveTogether({}, {{"haveSave", eng::SaveValue(false)}});
            title.tools->setADialog(title.node(), "未完成的存档无法读取，只能放弃这一局了。存档文件的其余内容都还在。",
                                    {"好的"}, {[] {}});
        }
        return nullptr;
    }
    return run;
}

}  // namespace danmu
