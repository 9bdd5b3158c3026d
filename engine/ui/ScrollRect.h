#pragma once
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/ui/PointerHandler.h"

namespace eng {

class Node;

// A scroll view: dragging moves its content rect inside the viewport (its own node unless
// one is named; give the viewport a RectMask to clip), along the enabled axes. Clamped
// content never leaves a gap at an edge; content smaller than the viewport keeps to the side
// its pivot names. The keyboard's and the pads' focus scrolls a control it moves onto into
// view (scrollIntoView, called by FocusNavigator).
class ScrollRect final : public ComponentOf<ScrollRect>, public PointerHandler {
public:
    static constexpr std::string_view kTypeName = "ScrollRect";
    enum class Movement { Unrestricted = 0, Clamped = 1 };

    // The rect that scrolls, and the one it scrolls inside (this node unless set).
    Node* content() const { return content_.get(); }
    void setContent(Node* content) { content_ = content; }
    Node* viewport() const;
    void setViewport(Node* viewport) { viewport_ = viewport; }
    // The axes dragging moves the content along.
    bool horizontal() const { return horizontal_; }
    void setHorizontal(bool on) { horizontal_ = on; }
    bool vertical() const { return vertical_; }
    void setVertical(bool on) { vertical_ = on; }
    // Whether the content is kept inside the limits.
    Movement movement() const { return movement_; }
    void setMovement(Movement m) { movement_ = m; }

    // The scroll position per axis, 0..1: 0 shows the left / bottom end, 1 the right / top end.
    Vec2 normalizedPosition() const;
    void setNormalizedPosition(Vec2 position);
    // Move the content back inside the limits now.
    void clamp();

    // The live scroll view nearest above this node whose content holds it, or nothing.
    static ScrollRect* holding(const Node& node);
    // Move the content the least that shows this node (inside the content) wholly in the
    // viewport along the scrolling axes; a node larger than the viewport shows its left or top
    // end. Nothing for a node outside the content.
    void scrollIntoView(const Node& target);
    // The viewport's box in world space (screen pixels), lower-left and upper-right.
    void viewBounds(Vec2& min, Vec2& max) const;

    unsigned pointerEvents() const override { return kDrag; }
    void onBeginDrag(const PointerEvent& event) override;
    void onDrag(const PointerEvent& event) override;
    void onEndDrag(const PointerEvent& event) override;
    void update(float dt) override;
    void fields(FieldVisitor& visitor) override;

private:
    struct Bounds {
        Vec2 min;
        Vec2 max;
    };
    // The content's and the viewport's rects in the viewport's space.
    bool bounds(Bounds& content, Bounds& view) const;
    // Move the content by a vector given in the viewport's space.
    void moveContent(Vec2 delta);

    Ref<Node> content_;
    Ref<Node> viewport_;
    bool horizontal_ = true;
    bool vertical_ = true;
    Movement movement_ = Movement::Clamped;
    bool dragging_ = false;
    Vec2 dragStartPointer_;
    Vec2 dragStartContent_;
};

}  // namespace eng
