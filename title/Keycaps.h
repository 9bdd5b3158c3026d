#pragma once
#include <cstddef>
#include <vector>

#include "data/key.h"

namespace danmu {

class startControl;

// The keycap panel: the grid coloured by quality, the detail window with its purchases, the bonus
// summary and the draw with its result. The collection and the beans are the title's profile
// fields (keyList, diamondNum); a draw and a purchase each store the beans and the collection in
// one write, so a game killed at any moment has lost no purchase. The rules without a screen
// (prices, odds, colours) are KeycapDraw's. It keeps nothing of its own: the title makes one for
// each call, and the handlers it binds reach the title itself.
class Keycaps {
public:
    explicit Keycaps(startControl& title) : title_(title) {}

    // The bonuses of the owned keycaps, summed by kind: attack, self-esteem, starting likes. A
    // keycap the game cannot use (ProfileCheck::usable) gives nothing.
    static std::vector<int> keyBonuses(const std::vector<key>& keys);

    // Open the panel, locked until the tutorial's third step, and bind its buttons.
    void upButton();
    // Colour the grid's tiles by quality and bind each to its detail window.
    void renewKeyShow();
    // The detail window of keycap i, with its buy buttons.
    void openKeyDetail(size_t i);
    // Buy keycap i at quality q (0 to 2): its price and the keycap in one write; false (nothing
    // changed) when the beans are short.
    bool buyKey(size_t i, int q);
    // The bonus summary of the owned keycaps.
    void openBonusSummary();
    // The panel's draw button: pay, draw, refresh.
    void drawButton();
    // One draw, once its price is paid: the keycap, the refund, one write, the result.
    void drawAKey();

private:
    startControl& title_;
};

}  // namespace danmu
