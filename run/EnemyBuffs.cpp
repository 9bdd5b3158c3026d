// The run controller's enemy-buff announcements: a row of the enemy side's new buffs, granted
// when the player confirms them.
#include <stdexcept>

#include "data/RunRules.h"
#include "engine/ui/Text.h"
#include "run/buff.h"
#include "run/fightControl.h"

namespace danmu {

namespace {
// The row: cards 280 apart and centred up to four; from five on spread over -420 to 420.
constexpr int kCenteredCards = 4;
constexpr int kCardStep = 280;
constexpr int kRowHalfWidth = 420;
constexpr float kCardsY = 70.0f;
constexpr eng::Vec2 kTitleAt{0.0f, 250.0f};
constexpr eng::Vec2 kButtonAt{0.0f, -140.0f};
// The station buffs every announcement of a station opens with.
constexpr auto kStationBuffs = RunRules::kStationBuffs;

void setLabel(eng::Node* n, const char* text) {
    if (auto* label = n->getComponentInChildren<eng::Text>()) label->setText(text);
}
}  // namespace

std::vector<int> fightControl::stationBuffList() {
    std::vector<int> list(std::begin(kStationBuffs), std::end(kStationBuffs));
    list.push_back(drawBadBuff());
    list.push_back(drawBadBuff());
    return list;
}

void fightControl::showEnemyNewBuff(std::vector<int> array, DelegateDone2 callback, bool allRand) {
    const int n = static_cast<int>(array.size());
    // The heading.
    eng::Node* title = placePanelPiece("title", kTitleAt, {});
    setLabel(title, "敌人获得了增益");
    enemyBuffView.title = title;
    // The row.
    const int step = n <= kCenteredCards ? kCardStep : 2 * kRowHalfWidth / (n - 1);
    const int first = n <= kCenteredCards ? -(kCardStep / 2) * (n - 1) : -kRowHalfWidth;
    // The frame behind the row, except at the start of a stage run.
    if (!allRand && hud_.kuangNode) hud_.kuangNode->setActive(true);
    // One card per buff, raising a readable copy while hovered.
    enemyBuffView.cards.clear();
    for (int i = 0; i < n; ++i) {
        eng::Node* card = placePanelPiece("buff", {static_cast<float>(first + step * i), kCardsY}, {});
        auto* face = card->getComponent<run::buff>();
        if (!face) throw std::runtime_error("showEnemyNewBuff: the template \"buff\" has no buff card");
        face->initBuff(tools->buffConfig.at(array[static_cast<size_t>(i)]), this, static_cast<int>(ShowType::Hover),
                       false, 1);
        enemyBuffView.cards.emplace_back(card);
    }
    // The button that grants them.
    eng::Ref<fightControl> self(this);
    eng::Node* button = placePanelPiece("button", kButtonAt, [self] {
        if (self) self->confirmEnemyBuffs();
    });
    setLabel(button, "好吧");
    enemyBuffView.button = button;
    enemyBuffView.callback = std::move(callback);
}

void fightControl::confirmEnemyBuffs() {
    // The frame goes and the click plays.
    if (hud_.kuangNode) hud_.kuangNode->setActive(false);
    tools->playAudio(node(), 1, "click", false, effectVolume());
    // Every buff goes to the enemy side, its card flying off.
    for (eng::Ref<eng::Node>& card : enemyBuffView.cards) {
        if (!card) continue;
        if (auto* face = card->getComponent<run::buff>())
            addBuff(EffectSide::Enemy, tools->buffConfig.at(face->id), card->worldPosition(), BuffFlight::Shrink);
        card->destroy();
    }
    enemyBuffView.cards.clear();
    // The heading and the button go.
    if (enemyBuffView.title) enemyBuffView.title->destroy();
    if (enemyBuffView.button) enemyBuffView.button->destroy();
    // The announcement is closed before its callback runs, which may open the next one.
    DelegateDone2 callback = std::move(enemyBuffView.callback);
    enemyBuffView = {};
    if (callback) callback();
}

}  // namespace danmu
