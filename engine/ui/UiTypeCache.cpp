/*
 * Folds a node's enabled interface components into one UiParts in a single pass in component
 * order, with get passing over other components and uiRole choosing the cast.
 */
#include "engine/ui/UiTypeCache.h"

#include "engine/core/Node.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask.h"

namespace eng {

UiParts UiTypeCache::parts(Node& node) {
    UiParts out;
    for (const auto& c : node.components()) {
        UiComponent* ui = get(c.get());
        if (!ui || !ui->enabled()) continue;
        // The casts below are unchecked, so a component's role must match its class.
        switch (ui->uiRole()) {
            case UiComponent::Role::Group: {
                auto* group = static_cast<CanvasGroup*>(ui);
                // Groups multiply: two at 0.5 give 0.25.
                out.alpha *= group->alpha();
                out.blocksRaycasts = out.blocksRaycasts && group->blocksRaycasts();
                break;
            }
            case UiComponent::Role::Mask:
                // The first enabled mask wins.
                if (!out.mask) out.mask = static_cast<RectMask*>(ui);
                break;
            case UiComponent::Role::Canvas: static_cast<Canvas*>(ui)->refresh(); break;
            case UiComponent::Role::Graphic:
                // A ninth graphic is dropped.
                if (out.graphicCount < UiParts::kMaxGraphics)
                    out.graphics[out.graphicCount++] = static_cast<Graphic*>(ui);
                break;
        }
    }
    return out;
}

}  // namespace eng
