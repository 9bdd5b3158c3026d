#pragma once
#include <string>
#include <vector>

namespace danmu {

// The constant row of the constant table ("config/const", key 0): pools, layouts, names, tips.
struct constData {
    std::vector<int> missionPool;                                       // carried along, read by nothing
    std::vector<std::vector<int>> wordNumRatio;                         // carried along, read by nothing
    std::vector<int> commonBuffPool;                                    // buff ids offered to the player
    std::vector<int> badBuffPool;                                       // buff ids given to the enemies
    std::vector<std::string> winDesPool;                                // end-screen texts after a won run
    std::vector<std::string> lossDesPool;                               // end-screen texts after a lost run
    std::vector<std::vector<std::vector<std::vector<int>>>> formation;  // [n - 1][layout][enemy] = {x, y}
    std::vector<std::vector<int>> enemyNum;                             // [station row][room] = enemy count
    std::vector<int> keyPool;                                           // the keycaps of the first collection
    std::vector<std::string> voicePool;                                 // every sound to load, each once
    std::vector<std::vector<int>> buildCombine;                         // carried along, read by nothing
    std::vector<std::vector<std::string>> stationName;                  // {station name, counter word}
    std::vector<std::string> blackTipsPool;                             // loading-screen tips
    std::vector<std::vector<int>> bulletPool;                           // [k] = danmu ids of k + 1 pieces

    // Hand every field, in declaration order, to the visitor as visitor(name, field).
    template <typename Visitor>
    void visit(Visitor& visitor) {
        visitor("missionPool", missionPool);
        visitor("wordNumRatio", wordNumRatio);
        visitor("commonBuffPool", commonBuffPool);
        visitor("badBuffPool", badBuffPool);
        visitor("winDesPool", winDesPool);
        visitor("lossDesPool", lossDesPool);
        visitor("formation", formation);
        visitor("enemyNum", enemyNum);
        visitor("keyPool", keyPool);
        visitor("voicePool", voicePool);
        visitor("buildCombine", buildCombine);
        visitor("stationName", stationName);
        visitor("blackTipsPool", blackTipsPool);
        visitor("bulletPool", bulletPool);
    }
};

}  // namespace danmu
