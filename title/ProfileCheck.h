#pragma once
#include <map>
#include <string>
#include <vector>

#include "data/key.h"
#include "title/CoffeeBeans.h"

namespace danmu {

class startControl;

// What a loaded profile may hold. A profile that decodes can still carry values the game cannot
// use (a hand-edited save, one from a build with other limits, damage the tag did not catch
// because it was sealed in): a keycap quality of 7 indexes past its bonuses, a stage of a million
// builds a million enemy buffs, a bonus near INT_MAX overflows the sums. mend() takes each such
// value to the nearest one the game can use, and says so in one line a change, so that the
// player keeps the rest of the profile. Values of the wrong type never reach it: ProfileSave::read
// refuses them, and the title gives that copy up for its backup.
//
// The keycap collection is mended record by record: a quality outside -1..2 is taken to the
// nearest end; bonuses of the wrong shape (not a kind and three values, a kind outside 0..2, a
// value outside 0..kMaxBonus) are taken from the keycap table when it has the id, and the
// record is dropped when it does not; a repeated id keeps its first record; records beyond
// kMaxKeycaps are dropped.
class ProfileCheck {
public:
    // The most coffee beans a balance holds: grants on top of it stay far from INT_MAX.
    static constexpr int kMaxBeans = 1'000'000'000;
    // The highest stage and endless station: a stage's start announces one enemy buff a stage.
    static constexpr int kMaxStage = 999;
    // The day's advert limit (the coffee-bean advert stops there).
    static constexpr int kMaxAdverts = CoffeeBeans::kAdvertsPerDay;
    // The largest bonus a keycap may give at one quality, and the most keycaps a collection
    // holds: their sums stay small beside INT_MAX.
    static constexpr int kMaxBonus = 999;
    static constexpr int kMaxKeycaps = 1000;

    // Take every profile field of `sc` that the game cannot use to the nearest value it can,
    // keycaps mended against `keycapTable` (the keycap table by id). One line for the log per
    // change, in the profile's order; empty when everything was sound.
    static std::vector<std::string> mend(startControl& sc, const std::map<int, key>& keycapTable);
    // Whether a keycap's quality and bonuses are ones the game can use: a quality of -1 to 2 and
    // bonuses of the shape described above.
    static bool usable(const key& k);
    static bool usableBonuses(const std::vector<int>& sEffect);
};

}  // namespace danmu
