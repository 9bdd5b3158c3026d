#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "data/GameData.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/Freeze.h"
#include "ui/GuideHost.h"

namespace danmu {

// The shared service object of the game, one for its whole life: the content and small
// operations of GameData, and the interface services every screen uses: dialogs, floating
// tips, the loading curtain, the tutorial layer and the one owner of the game's freezes.
class Tools final : public eng::ComponentOf<Tools>, public GameData {
public:
    static constexpr std::string_view kTypeName = "Tools";

    // What a dialog answer calls back.
    using dialogCallback = std::function<void()>;
    // What the loading curtain calls once the screen is black.
    using DelegateDone = std::function<void()>;

    // The full-screen loading curtain (a node with a CanvasGroup), hidden while idle.
    eng::Ref<eng::Node> black;
    // The tip area on the curtain.
    eng::Ref<eng::Node> blackTipsNode;
    // The tip's rich text.
    eng::Ref<eng::Text> blackTipsText;
    // The frame of the player picture.
    eng::Ref<eng::Node> blackPlayerImage;
    // The player picture inside the frame.
    eng::Ref<eng::Image> blackPlayerFace;
    // The building picture.
    eng::Ref<eng::Image> blackBuildImage;

    // The tutorial layer (made from the template "guideLayer" when first shown, hidden between
    // chains): the highlight, the button lying over it, the talk box with its text, its button
    // and the button's label.
    eng::Ref<eng::Node> guideNode;
    eng::Ref<eng::Node> guideLight;
    eng::Ref<eng::Button> guideButton;
    eng::Ref<eng::Node> guideTalkNode;
    eng::Ref<eng::Text> guideTalkText;
    eng::Ref<eng::Node> guideTalkButton;
    eng::Ref<eng::Text> guideTalkButtonText;
    // The tutorial step on show, -1 when none.
    int guideNow = -1;

    // Open the dialog template under t with the text des and one, two or three answers; a press
    // on answer i calls callback[i] and then destroys the dialog. Returns the dialog at once.
    eng::Node* setADialog(eng::Node* t, std::string des, std::vector<std::string> answer,
                          std::vector<dialogCallback> callback);
    // Float the text s in a tip 200 units above father's centre: 1 s shown, 1 s fading, 1 s
    // invisible, then gone. Returns the tip at once.
    eng::Node* showTips(std::string s, eng::Node* father);
    // Fade the curtain in over 0.5 s, call callback once it is black, let go of unused
    // resources and fade out again (at 1.0 s, or at 2.0 s after a random tip); returns at once.
    void loadBlack(DelegateDone callback, bool randomTips);
    // Put tip a of blackTipsPool on the curtain with its picture.
    void setBlackTip(int a);
    // Show the picture of tip a: faces for 0 to 8, buildings for 9 to 14, no change after.
    void setTipPicture(int a);

    // Show tutorial step guideNum and return at once (see GuideLayer); false when the step or
    // its element is missing.
    bool goGuide(int guideNum);
    // Who runs the effects of confirmed steps (the title controller); not owned.
    void setGuideHost(GuideHost* host) { guideHost_ = host; }
    GuideHost* guideHost() const { return guideHost_; }

    // Stop the game clock for this reason (pause, revive offer, advert, tutorial).
    void takeFreeze(FreezeReason reason);
    // Let go of this reason; the clock runs again once no reason holds it.
    void releaseFreeze(FreezeReason reason);
    // Let go of every reason (a run that ends leaves nothing frozen).
    void releaseAllFreezes();
    // The game's freezes, to ask which reasons hold the clock.
    const Freeze& freeze() const { return freeze_; }

    // The curtain's handles and the tip pool, for templates and inspection.
    void fields(eng::FieldVisitor& visitor) override;

protected:
    eng::Scene& ownScene() const override;

private:
    Freeze freeze_;
    GuideHost* guideHost_ = nullptr;
};

}  // namespace danmu
