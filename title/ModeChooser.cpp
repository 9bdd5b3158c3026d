#include "title/ModeChooser.h"

#include <string>

#include "engine/core/Node.h"
#include "engine/store/SaveStore.h"
#include "engine/store/SaveValue.h"
#include "title/startControl.h"

namespace danmu {

void ModeChooser::startButton() {
    title_.click();
    if (title_.stepDesNode) title_.stepDesNode->setActive(false);
    const eng::SaveValue* savedRun = title_.settings->find("haveSave");
    if (savedRun && savedRun->type() == eng::SaveValue::Type::Bool && savedRun->asBool()) {
        startControl* t = &title_;
        title_.tools->setADialog(title_.node(), "检测到有未完成的存档，是否继续存档？", {"是", "否"},
                                 {[t] {
                                      t->tools->loadBlack([t] { t->loadFight(RunMode::Continue); }, true);
                                      t->click();
                                  },
                                  [t] {
                                      t->saveTogether({}, {{"haveSave", eng::SaveValue(false)}});
                                      ModeChooser(*t).show();
                                      t->click();
                                  }});
        return;
    }
    show();
}

void ModeChooser::show() {
    if (title_.chooseMode) title_.chooseMode->setActive(true);
    if (title_.stepNumText) title_.stepNumText->setText("已到达第" + std::to_string(title_.stepNum) + "阶段");
    if (title_.endLessHighText) title_.endLessHighText->setText("最高到第" + std::to_string(title_.endLessHigh) + "站");
}

void ModeChooser::close() {
    title_.click();
    if (title_.chooseMode) title_.chooseMode->setActive(false);
}

void ModeChooser::choose(RunMode mode) {
    title_.click();
    startControl* t = &title_;
    title_.tools->loadBlack(
        [t, mode] {
            if (t->chooseMode) t->chooseMode->setActive(false);
            t->loadFight(mode);
        },
        true);
}

}  // namespace danmu
