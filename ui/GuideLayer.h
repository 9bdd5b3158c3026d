#pragma once

namespace danmu {

class Tools;

// The tutorial layer: one step of the guide table shown over the game. A step highlights an
// element (found by its path under the Tools node) or a free rectangle, with a talk box and an
// optional button beside it; confirming it (a press on the highlight when the step has no talk
// button, else the talk button) plays "click" at full volume, runs the step's effect through the
// GuideHost and shows the next step or hides the layer. The layer is made from the template
// "guideLayer" under the Tools node the first time it is needed and stays above the screens.
//
// Positions are interface units: the highlight sits on the element's rect centre plus the step's
// pos, sized as the element as drawn plus size, at any window size; the talk box stands at the
// highlight's place plus talkPos and is kept on the screen.
class GuideLayer {
public:
    // Show step id (14 is 16 on the desktop); false, with the layer hidden so that nothing is
    // left blocking the screen, for a step the table lacks, an element its path does not find,
    // or a broken template.
    static bool show(Tools& tools, int id);
};

}  // namespace danmu
