#pragma once

namespace eng {

class ComponentRegistry;

// Register the interface components (Canvas, Image, Text, CanvasGroup, RectMask, Button,
// Toggle, Slider, ScrollRect, EventSystem) under their type names.
void registerUiComponents(ComponentRegistry& registry);

}  // namespace eng
