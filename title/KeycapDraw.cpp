/*
 * Rolls a quality and a keycap, settles what that does to the collection, and gives the panel its
 * colours, texts and height. draw passes the chosen keycap to apply, which changes at most its
 * quality. Beans are not touched here: the refund travels in the Outcome, and the caller adds and
 * stores it.
 */
#include "title/KeycapDraw.h"

#include <stdexcept>

#include "engine/core/Random.h"

namespace danmu {

int KeycapDraw::qualityOfRoll(int roll) {
    if (roll <= 69) return 0;
    if (roll <= 89) return 1;
    return 2;
}

KeycapDraw::Outcome KeycapDraw::apply(key& k, int q) {
    Outcome out;
    out.quality = q;
    // Unowned is tested first because -1 is also below q: the next branch would take a new keycap
    // and refund 100 for it.
    if (k.quality == -1) {
        k.quality = q;
        out.message = "抽到了新键帽！";
    } else if (k.quality < q) {
        out.refund = k.quality == 0 ? 50 : 100;
        k.quality = q;
        out.message = "抽到了更高品质的键帽！低品质的键帽兑换为" + std::to_string(out.refund) + "咖啡豆";
    } else {
        out.refund = 50 * (q + 1);
        out.message = "已拥有相同或更高品质的该键帽，本次返还" + std::to_string(out.refund) + "咖啡豆";
    }
    return out;
}

KeycapDraw::Outcome KeycapDraw::draw(std::vector<key>& keys, eng::Random& random) {
    if (keys.empty()) throw std::invalid_argument("a draw from an empty keycap collection");
    const int q = qualityOfRoll(random.rangeInt(0, 99));
    const int i = random.rangeInt(0, static_cast<int>(keys.size()) - 1);
    Outcome out = apply(keys[static_cast<size_t>(i)], q);
    out.index = i;
    return out;
}

eng::Color KeycapDraw::colour(int quality) {
    switch (quality) {
        case 0: return eng::Color::fromBytes(0, 220, 255);
        case 1: return eng::Color::fromBytes(215, 0, 255);
        case 2: return eng::Color::fromBytes(255, 150, 0);
        default: return eng::Color::fromBytes(150, 150, 150);
    }
}

std::string KeycapDraw::ownership(int quality) {
    switch (quality) {
        case 0: return "已解锁蓝色";
        case 1: return "已解锁紫色";
        case 2: return "已解锁橙色";
        default: return "未获得";
    }
}

std::string KeycapDraw::effectName(int kind) {
    switch (kind) {
        case 0: return "攻击+";
        case 1: return "自尊心+";
        case 2: return "初始赞数+";
        default: return "";
    }
}

std::string KeycapDraw::effectText(const key& k, int q) {
    // Slot 0 holds the bonus kind, so the value for quality q sits at q + 1.
    return effectName(k.sEffect.at(0)) + std::to_string(k.sEffect.at(static_cast<size_t>(q + 1)));
}

// The division drops the remainder: 7 keycaps give 65, 8 give 130. None still gives 65, since -1 /
// 7 truncates to 0.
float KeycapDraw::gridHeight(int n) { return static_cast<float>((n - 1) / 7 * 65 + 65); }

}  // namespace danmu
