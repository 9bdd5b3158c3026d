#pragma once

namespace danmu {

// How a buff card is filled (the numbers are those the callers and the tables use).
enum class ShowType : int {
    // The free pick of a buff choice: free mark shown, price hidden.
    FreePick = 0,
    // The second pick: the price shown with the choice's price.
    SecondPick = 1,
    // A stack in a pack view: the count shown, the stack description.
    Stack = 2,
    // Plain, raising a readable copy while the pointer rests on it (enemy announcement).
    Hover = 3,
    // Plain: no free mark, price or count (boss-room choice, advertised buff, granted card).
    Plain = 4,
    // The third pick: the price shown at twice the choice's price.
    ThirdPick = 5,
};

}  // namespace danmu
