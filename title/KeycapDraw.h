#pragma once
#include <string>
#include <vector>

#include "data/key.h"
#include "engine/core/Color.h"

namespace eng {
class Random;
}

namespace danmu {

// The rules of the keycap collection that hold no screen: the qualities and their colours and
// names, the prices, the draw's odds and its upgrades and refunds in coffee beans.
class KeycapDraw {
public:
    // Beans a draw costs, and a purchase of quality 0, 1, 2.
    static constexpr int kDrawPrice = 100;
    static constexpr int kBuyPrice[3] = {500, 1000, 1500};

    // What one draw did to the collection.
    struct Outcome {
        // The keycap drawn (an index into the collection) and the quality drawn.
        int index = 0;
        int quality = 0;
        // Beans given back.
        int refund = 0;
        // What the draw result says.
        std::string message;
    };

    // The quality a roll of 0 to 99 gives: 0 below 70, 1 below 90, else 2 (70, 20 and 10 in 100).
    static int qualityOfRoll(int roll);
    // Apply a drawn quality to a keycap: a new one is owned at q, a lower one is upgraded with a
    // refund of 50 (it was blue) or 100 (purple), one owned at q or better stays as it is and
    // refunds 50, 100 or 150 by q. The outcome's index is left to the caller.
    static Outcome apply(key& k, int q);
    // One draw from the collection: a quality by the odds, then a keycap, each uniformly.
    // Throws std::invalid_argument for an empty collection.
    static Outcome draw(std::vector<key>& keys, eng::Random& random);

    // A quality's colour (-1 grey, 0 blue, 1 purple, 2 orange), opaque.
    static eng::Color colour(int quality);
    // The detail window's ownership text of a quality.
    static std::string ownership(int quality);
    // The name of a bonus kind: "攻击+", "自尊心+", "初始赞数+", or nothing for another kind.
    static std::string effectName(int kind);
    // The bonus kind's name followed by its value at quality q (0 to 2), e.g. "攻击+6".
    static std::string effectText(const key& k, int q);
    // The height of the grid's content for n keycaps: rows of seven, 65 units each.
    static float gridHeight(int n);
};

}  // namespace danmu
