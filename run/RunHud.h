#pragma once
#include "engine/core/FieldVisitor.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

namespace danmu {

// The battle screen's HUD and end screen as the template "mainGame" lays them out: the
// displays, the banner and the corner title, the controls, the overlays' parent and the end
// screen's parts. The run controller binds them from its template (under the field names below,
// which the automation shows as the run controller's) and hands them to the run's flows; a
// handle the template leaves out stays empty, and the few display calls here skip it.
class RunHud {
public:
    // The self-esteem bar; its horizontal scale is bloodNow / bloodMax.
    eng::Ref<eng::Node> bloodBar;
    // The self-esteem display.
    eng::Ref<eng::Node> bloodBarNode;
    // The likes display.
    eng::Ref<eng::Node> likeNode;
    // bloodNow + "/" + bloodMax.
    eng::Ref<eng::Text> bloodText;
    // The likes balance.
    eng::Ref<eng::Text> likeText;
    // Where fly-in self-esteem and like icons land.
    eng::Ref<eng::Node> bloodImage;
    eng::Ref<eng::Node> likeImage;
    // The station banner (with an alpha group).
    eng::Ref<eng::Node> bigTitle;
    // The banner text.
    eng::Ref<eng::Text> bigTitleText;
    // The corner title.
    eng::Ref<eng::Text> smallTitleText;
    // The end screen and its parts.
    eng::Ref<eng::Node> endNode;
    eng::Ref<eng::Node> endPlayerWinNode;
    eng::Ref<eng::Node> endPlayerLossNode;
    eng::Ref<eng::Node> endRewardNode;
    eng::Ref<eng::Node> endButtonNode;
    // The end-screen text.
    eng::Ref<eng::Text> endDes;
    // The coffee-bean reward on the end screen.
    eng::Ref<eng::Text> endRewardNum;
    // Parent of overlays (the fly-in icon, the advert offer).
    eng::Ref<eng::Node> mask;
    // The on-screen pause button (phones); granted buff cards fly to it.
    eng::Ref<eng::Node> pauseButtonNode;
    // The hint that Esc pauses (desktop).
    eng::Ref<eng::Node> escTextNode;
    // The two touch sticks and their knobs.
    eng::Ref<eng::Node> rocker1;
    eng::Ref<eng::Node> rocker2;
    eng::Ref<eng::Node> rockerContent1;
    eng::Ref<eng::Node> rockerContent2;
    // The frame behind an enemy-buff announcement.
    eng::Ref<eng::Node> kuangNode;
    // The aiming marker.
    eng::Ref<eng::Node> shotNode;

    // Show the self-esteem and likes displays.
    void showDisplays();
    // Show self-esteem now of max on the bar and its text.
    void showSelfEsteem(int now, int max);
    // Show the likes balance.
    void showLikes(int like);
    // Hide both touch sticks.
    void hideSticks();
    // Every handle, for templates and inspection.
    void fields(eng::FieldVisitor& v);
};

}  // namespace danmu
