/*
 * Fills the caller's registry with the concrete interface component types, one add call each.
 */
#include "engine/ui/UiComponents.h"

#include "engine/resource/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace eng {

void registerUiComponents(ComponentRegistry& registry) {
    // A new interface component needs its own include and add line here; shared bases such as
    // Graphic and Selectable are not listed.
    registry.add<Canvas>();
    registry.add<Image>();
    registry.add<Text>();
    registry.add<CanvasGroup>();
    registry.add<RectMask>();
    registry.add<Button>();
    registry.add<Toggle>();
    registry.add<Slider>();
    registry.add<ScrollRect>();
    registry.add<EventSystem>();
}

}  // namespace eng
