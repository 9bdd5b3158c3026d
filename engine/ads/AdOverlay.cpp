/*
 * Builds a full-screen dark panel with two labels and runs a timer that ends it. show() creates
 * the nodes and stores the deadline as an absolute scene time, so the time left is always
 * recomputed from the clock and late wake-ups do not add up. start() launches the countDown()
 * routine, which refreshes the label and finally calls end().
 */
#include "engine/ads/AdOverlay.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Color.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/routine/Waits.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace eng {

namespace {

// Slack for comparing real times built from sums of fixed steps.
constexpr double kEpsilon = 1e-9;

// A centred label in interface units that lets the pointer through to the dark screen.
Text* addLabel(Node& parent, const char* name, std::string_view text, float y, float size) {
    Node* n = parent.createChild(name);
    n->setAnchoredPosition({0.0f, y});
    n->setSizeDelta({900.0f, size * 1.6f});
    auto* label = n->addComponent<Text>();
    label->setText(std::string(text));
    label->setFontSize(size);
    label->setAlignment(TextAlignment::MiddleCenter);
    label->setHorizontalOverflow(Text::HorizontalOverflow::Overflow);
    label->setColor(Color::white());
    label->setRaycastTarget(false);
    return label;
}

}  // namespace

// endsAt_ is copied as an absolute time, so a copy ends at the same moment instead of starting
// over.
AdOverlay::AdOverlay(const AdOverlay& other)
    : ComponentOf(other), endsAt_(other.endsAt_), ended_(other.ended_), countdown_(other.countdown_) {}

AdOverlay::~AdOverlay() = default;

AdOverlay* AdOverlay::show(Scene& scene, double seconds, std::function<void()> onEnd) {
    Node* root = scene.createNode(std::string(kNodeName));
    root->addComponent<Canvas>();

    Node* back = root->createChild("back");
    back->setAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    // With the anchors at opposite corners, a zero size delta makes the panel fill its parent.
    back->setSizeDelta({0.0f, 0.0f});
    auto* dark = back->addComponent<Image>();
    dark->setColor(Color::fromBytes(8, 8, 12, 240));
    dark->setRaycastTarget(true);

    addLabel(*back, "caption", kCaption, 40.0f, 48.0f);
    Text* countdown = addLabel(*back, "countdown", "", -40.0f, 36.0f);

    auto* overlay = root->addComponent<AdOverlay>();
    // A negative duration counts as zero, so the routine ends at its first check.
    overlay->endsAt_ = scene.clock().realTime() + std::max(0.0, seconds);
    overlay->onEnd_ = std::move(onEnd);
    overlay->countdown_ = countdown;
    // Fills the label at once, as it was created empty.
    overlay->showRemaining(overlay->remaining());
    return overlay;
}

double AdOverlay::remaining() const {
    Scene* s = scene();
    if (ended_ || !s) return 0.0;
    return std::max(0.0, endsAt_ - s->clock().realTime());
}

void AdOverlay::start() { startRoutine(countDown(this)); }

void AdOverlay::update(float) {
    // Whatever was put under the root since stays beneath the advert.
    Node* n = node();
    // Reorders only when another sibling comes after this node.
    if (n->parent() && n->siblingIndex() + 1 != n->parent()->childCount()) n->setAsLastSibling();
}

void AdOverlay::onDestroy() {
    // end() sets ended_ before destroying the node, so only a removal from elsewhere warns.
    if (!ended_) Log::warn("adverts: the advert overlay was removed before the advert ended");
}

void AdOverlay::fields(FieldVisitor& visitor) {
    visitor.field("endsAt", endsAt_);
    visitor.field("ended", ended_);
    visitor.field("countdown", countdown_);
}

Routine AdOverlay::countDown(AdOverlay* self) {
    for (;;) {
        const double left = self->endsAt_ - self->scene()->clock().realTime();
        if (left <= kEpsilon) break;
        self->showRemaining(left);
        // Wake when the whole number of seconds shown drops by one (or the advert ends).
        const double shown = std::ceil(left - kEpsilon);
        // With 4.3 s left the label shows 5 and the wait is 0.3 s; at 4.0 it shows 4 and waits 1
        // s.
        co_await waitRealtime(left - (shown - 1.0));
    }
    self->end();
}

void AdOverlay::showRemaining(double left) {
    if (Text* t = countdown_.get()) {
        // Without the slack, a rounding error just above 3.0 would show 4.
        const int seconds = static_cast<int>(std::ceil(left - kEpsilon));
        t->setText(std::to_string(std::max(seconds, 0)) + " 秒");
    }
}

void AdOverlay::end() {
    ended_ = true;
    node()->destroy();
    // Moved to a local first, so onEnd_ is already empty while the handler runs.
    std::function<void()> handler = std::move(onEnd_);
    onEnd_ = nullptr;
    if (handler) handler();
}

}  // namespace eng
