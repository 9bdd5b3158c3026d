#pragma once
#include <string>

namespace danmu {

// The picture the loading curtain shows beside a tip, chosen by the tip's place in the pool:
// the first nine tips go with the creator's faces 1 to 9, the next six with the six building
// kinds, and any later tip keeps whatever picture the curtain showed last.
struct TipPicture {
    enum class Kind { Face, Building, Keep };

    // Which of the two pictures shows (Keep: neither changes).
    Kind kind = Kind::Keep;
    // The sprite's name in its atlas ("playerface5" in the faces, "darkHole" in the others).
    std::string sprite;

    // The picture for the tip at this index of the pool.
    static TipPicture forTip(int index);
};

}  // namespace danmu
