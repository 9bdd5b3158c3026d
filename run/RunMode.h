#pragma once

namespace danmu {

// How a run is started (the numbers are those the title passes and the run save stores).
enum class RunMode : int {
    // Continue the saved run.
    Continue = -1,
    // Stage mode: four stations, harder with every win.
    Stage = 0,
    // Endless mode: stations until the creator falls.
    Endless = 1,
};

}  // namespace danmu
