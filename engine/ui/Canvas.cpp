/*
 * Pins the canvas node to the screen's bottom-left corner, unrotated, writing only values that
 * differ.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/Node.h"
#include "engine/core/Scene.h"

namespace eng {

void Canvas::refresh() {
    Node* n = node();
    Scene* s = scene();
    if (!n || !s) return;
    const Vec2 screen = s->screenSize();
    const float k = s->canvasScale();
    // Written this way round so that NaN is refused too.
    if (!(k > 0.0f)) return;
    // A 2560x1440 screen with k = 2 gives a 1280x720 rect.
    const Vec2 size = screen / k;
    if (n->anchorMin() != Vec2{0, 0} || n->anchorMax() != Vec2{0, 0}) n->setAnchors({0, 0}, {0, 0});
    if (n->pivot() != Vec2{0, 0}) n->setPivot({0, 0});
    if (n->anchoredPosition() != Vec2{0, 0}) n->setAnchoredPosition({0, 0});
    if (n->rotation() != 0.0f) n->setRotation(0.0f);
    if (n->scale() != Vec2{k, k}) n->setScale(k);
    if (n->sizeDelta() != size) n->setSizeDelta(size);
}

}  // namespace eng
