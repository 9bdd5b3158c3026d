#include "title/ProfileCheck.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "data/GuideEffect.h"
#include "title/startControl.h"

namespace danmu {

namespace {

// One int field of the profile and the values the game can use.
struct IntRange {
    const char* key;
    int startControl::*field;
    int low;
    int high;
};

std::string rangeText(int low, int high) { return std::to_string(low) + ".." + std::to_string(high); }

void clampInt(startControl& sc, const IntRange& r, std::vector<std::string>& lines) {
    int& v = sc.*r.field;
    const int mended = std::clamp(v, r.low, r.high);
    if (mended == v) return;
    lines.push_back(std::string("\"") + r.key + "\" " + std::to_string(v) + " is outside " + rangeText(r.low, r.high) +
                    ", taken as " + std::to_string(mended));
    v = mended;
}

void clampVolume(const char* name, float& v, std::vector<std::string>& lines) {
    const float mended = std::isnan(v) ? 1.0f : std::clamp(v, 0.0f, 1.0f);
    if (mended == v) return;
    lines.push_back(std::string("\"") + name + "\" " + std::to_string(v) + " is outside 0..1, taken as " +
                    std::to_string(mended));
    v = mended;
}

std::string keycapName(const key& k) { return "keycap " + std::to_string(k.id); }

// The collection with every record the game can use, in its order.
std::vector<key> mendKeycaps(const std::vector<key>& keys, const std::map<int, key>& table,
                             std::vector<std::string>& lines) {
    std::vector<key> out;
    std::set<int> seen;
    for (const key& stored : keys) {
        if (!seen.insert(stored.id).second) {
            lines.push_back("\"keyList\": " + keycapName(stored) + " appears again; the later record is dropped");
            continue;
        }
        if (out.size() >= static_cast<size_t>(ProfileCheck::kMaxKeycaps)) {
            lines.push_back("\"keyList\": more than " + std::to_string(ProfileCheck::kMaxKeycaps) + " keycaps; " +
                            keycapName(stored) + " is dropped");
            continue;
        }
        key k = stored;
        if (!ProfileCheck::usableBonuses(k.sEffect)) {
            const auto row = table.find(k.id);
            if (row == table.end() || !ProfileCheck::usableBonuses(row->second.sEffect)) {
                lines.push_back("\"keyList\": " + keycapName(k) +
                                " has bonuses the game cannot use and the keycap table lacks it; it is dropped");
                continue;
            }
            lines.push_back("\"keyList\": " + keycapName(k) +
                            " has bonuses the game cannot use; the keycap table's are taken");
            k.sEffect = row->second.sEffect;
        }
        if (k.quality < -1 || k.quality > 2) {
            const int mended = std::clamp(k.quality, -1, 2);
            lines.push_back("\"keyList\": " + keycapName(k) + " quality " + std::to_string(k.quality) +
                            " is outside -1..2, taken as " + std::to_string(mended));
            k.quality = mended;
        }
        out.push_back(std::move(k));
    }
    return out;
}

}  // namespace

bool ProfileCheck::usableBonuses(const std::vector<int>& sEffect) {
    if (sEffect.size() != 4 || sEffect[0] < 0 || sEffect[0] > 2) return false;
    return std::all_of(sEffect.begin() + 1, sEffect.end(), [](int v) { return v >= 0 && v <= kMaxBonus; });
}

bool ProfileCheck::usable(const key& k) { return k.quality >= -1 && k.quality <= 2 && usableBonuses(k.sEffect); }

std::vector<std::string> ProfileCheck::mend(startControl& sc, const std::map<int, key>& keycapTable) {
    std::vector<std::string> lines;
    const IntRange ranges[] = {
        {"diamond", &startControl::diamondNum, 0, kMaxBeans},
        {"stepNum", &startControl::stepNum, 0, kMaxStage},
        {"endLessHigh", &startControl::endLessHigh, 0, kMaxStage},
        {"adsDiamondTimes", &startControl::adsDiamondTimes, 0, kMaxAdverts},
        {"guideStep", &startControl::guideStep, GuideProgress::kNewProfile, GuideProgress::kFinished},
    };
    for (const IntRange& r : ranges) clampInt(sc, r, lines);
    clampVolume("bgmVolume", sc.bgmVolume, lines);
    clampVolume("sfxVolume", sc.sfxVolume, lines);
    sc.keyList = mendKeycaps(sc.keyList, keycapTable, lines);
    return lines;
}

}  // namespace danmu
