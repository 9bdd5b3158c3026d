#include "title/SaveProblems.h"

#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "engine/store/SaveStore.h"
#include "title/startControl.h"

namespace danmu {

namespace {
// Short enough for the dialog's box: what happened, and the two ways on.
const char* const kUnopenedSave =
    "存档打不开：密码对不上，或文件开头损坏了。可以把存档移到一边保留（不删除），开始新存档。";
}  // namespace

void SaveProblems::report(startControl& title) {
    const eng::StoreOpenResult& r = title.settings->openResult();
    if (!r.needsAttention()) return;
    eng::Log::warn("save: " + r.describe());
    std::string text;
    switch (r.status) {
        case eng::StoreOpenResult::Status::RestoredFromBackup:
            text = "存档文件损坏，已从备份恢复。损坏的文件已保留在存档文件夹中。";
            break;
        case eng::StoreOpenResult::Status::Loaded:
            // Only the backup was bad: the save itself loaded whole.
            text = "存档的备份文件损坏，已移到存档文件夹中保留。你的存档完好，没有丢失任何内容。";
            break;
        default: text = "存档文件损坏，无法读取，游戏已重新开始。损坏的文件已保留在存档文件夹中。"; break;
    }
    title.tools->setADialog(title.node(), text, {"好的"}, {[] {}});
}

void SaveProblems::offerNewProfile(startControl& title, std::function<void()> startNew) {
    eng::SaveStore& store = *title.settings;
    eng::Log::error("save: " + store.openResult().describe() + " (" + store.file().string() + ")");
    startControl* t = &title;
    title.tools->setADialog(title.node(), kUnopenedSave, {"新存档", "退出"},
                            {std::move(startNew), [t] { t->quitRequested = true; }});
}

}  // namespace danmu
