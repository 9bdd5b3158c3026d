#pragma once
#include "engine/ui/Listeners.h"
#include "engine/ui/Selectable.h"

namespace eng {

// An on/off switch: a click flips it; its graphic (a check mark) shows only while it is on.
class Toggle final : public ComponentOf<Toggle, Selectable> {
public:
    static constexpr std::string_view kTypeName = "Toggle";

    bool isOn() const { return isOn_; }
    // Set the state; the change handlers run when it changes.
    void setIsOn(bool on);
    // Set the state quietly.
    void setIsOnWithoutNotify(bool on);
    // The change handlers, called with the new state.
    Listeners<bool>& onValueChanged() { return onValueChanged_; }
    // The graphic shown while on.
    Graphic* graphic() const { return graphic_.get(); }
    void setGraphic(Graphic* graphic);

    unsigned pointerEvents() const override { return kDown | kUp | kClick; }
    void onPointerClick(const PointerEvent& event) override;
    void awake() override;
    void update(float dt) override;
    void fields(FieldVisitor& visitor) override;

private:
    void showGraphic();

    bool isOn_ = false;
    Ref<Graphic> graphic_;
    Listeners<bool> onValueChanged_;
};

}  // namespace eng
