#pragma once
#include <string>

namespace danmu {

class startControl;

// The coffee beans of the profile: spending and granting them, the two counters that show the
// balance, and the bean advert of the keycap panel with its limit of ten a day. The balance and
// the day's advert count are the title's profile fields (diamondNum, adsDiamondTimes); every
// change is stored at once through the title. It keeps nothing of its own: the title makes one
// for each call (a copied title, as a template's clone is, must not reach back to the original).
class CoffeeBeans {
public:
    // What changeDiamond does with its beans.
    enum class Change { Spend = 0, Grant = 1 };

    // Adverts a day, and the beans one pays.
    static constexpr int kAdvertsPerDay = 10;
    static constexpr int kAdvertBeans = 30;

    explicit CoffeeBeans(startControl& title) : title_(title) {}

    // Take num beans from the balance in memory; false and the tip "咖啡豆不足" when short.
    bool take(int num);
    // Spend num (false and the tip when short) or grant num, with the pop-up "getDiamond" when
    // show is set. Saved at once.
    bool change(Change how, int num, bool show);
    // The balance on the keycap panel's "coin/num" and the title's own counter.
    void renew();
    // The keycap panel's advert button: an advert for 30 beans while the day's count allows.
    void advertButton();
    // The bean advert closed (normally or with an error): 30 beans, the music back, the next load.
    void advertClosed(const std::string& placement);
    // A new day: the day's advert count starts again (stored with the next profile write).
    void newDay();

private:
    startControl& title_;
};

}  // namespace danmu
