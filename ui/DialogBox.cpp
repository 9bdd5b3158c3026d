/*
 * Turns a template copy into a working dialog. The arguments are checked before anything is
 * created; then the answer count picks which template buttons to use, and one loop labels and
 * wires them in answer order, so slot i, answer[i] and callback[i] belong together. A later press
 * runs inside the listener, which owns its callback and reaches the dialog through a Ref.
 */
#include "ui/DialogBox.h"

#include <optional>
#include <stdexcept>

#include "data/GameData.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/resource/ResourcePath.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace danmu {

namespace {

// Where the buttons of a dialog with two answers stand (interface units).
constexpr eng::Vec2 kTwoAnswersLeft{-110.0f, -100.0f};
constexpr eng::Vec2 kTwoAnswersRight{110.0f, -100.0f};

// A child that the dialog template must have, or an error naming it.
eng::Node& required(eng::Node& parent, std::string_view path) {
    eng::Node* n = parent.find(path);
    if (!n) throw std::runtime_error("the template \"dialog\" has no " + eng::ResourcePath::quoted(path));
    return *n;
}

}  // namespace

eng::Node* DialogBox::open(GameData& data, eng::Node* t, std::string des, std::vector<std::string> answer,
                           std::vector<std::function<void()>> callback) {
    if (!t) throw std::invalid_argument("setADialog: no parent for the dialog");
    if (answer.empty() || answer.size() > 3)
        throw std::invalid_argument("setADialog: a dialog has one, two or three answers, not " +
                                    std::to_string(answer.size()));
    if (callback.size() != answer.size())
        throw std::invalid_argument("setADialog: " + std::to_string(answer.size()) + " answers but " +
                                    std::to_string(callback.size()) + " callbacks");
    const eng::Node* templ = data.loadTemplate("dialog");
    if (!templ) throw std::runtime_error("setADialog: there is no template \"dialog\"");

    eng::Node* dialog = data.setAObject(templ, t, {0.0f, 0.0f});
    eng::Node& desNode = required(*dialog, "des");
    eng::Text* desText = desNode.getComponent<eng::Text>();
    if (!desText) throw std::runtime_error("the template \"dialog\" has no text on \"des\"");
    desText->setText(std::move(des));

    // A button name in the template and, optionally, a new place for it; nullopt leaves the button
    // where the template puts it.
    struct Slot {
        const char* button;
        std::optional<eng::Vec2> position;
    };
    std::vector<Slot> slots;
    // The check above limits the size to 1 to 3, so default means three. With two answers,
    // answer[0] goes on buttonL at x = -110 and answer[1] on buttonR at x = 110, and buttonM is
    // not touched.
    switch (answer.size()) {
        case 1: slots = {{"buttonM", std::nullopt}}; break;
        case 2: slots = {{"buttonL", kTwoAnswersLeft}, {"buttonR", kTwoAnswersRight}}; break;
        default: slots = {{"buttonL", std::nullopt}, {"buttonM", std::nullopt}, {"buttonR", std::nullopt}}; break;
    }

    eng::Ref<eng::Node> dialogRef(dialog);
    for (size_t i = 0; i < slots.size(); ++i) {
        eng::Node& buttonNode = required(*dialog, slots[i].button);
        auto* button = buttonNode.getComponent<eng::Button>();
        if (!button)
            throw std::runtime_error(std::string("the template \"dialog\" has no button on \"") + slots[i].button +
                                     "\"");
        // Only the chosen buttons are switched on here; the others keep the state the template
        // gave them.
        buttonNode.setActive(true);
        if (slots[i].position) buttonNode.setAnchoredPosition(*slots[i].position);
        // A missing label is tolerated, unlike a missing button, which throws.
        if (eng::Text* label = buttonNode.getComponentInChildren<eng::Text>()) label->setText(answer[i]);
        button->onClick().removeAllListeners();
        // The listener outlives this call, so it takes the callback over by move; the loop visits
        // each i once, so no entry is moved twice.
        button->onClick().addListener([dialogRef, answered = std::move(callback[i])] {
            // The dialog goes even when its answer fails; it is deleted at the end of the step,
            // so an answer that opens the next dialog finds this one still in place.
            struct Close {
                eng::Ref<eng::Node> dialog;
                // Runs on a normal return and while an exception unwinds. The Ref is read only
                // now, after the answer, and null skips the destroy.
                ~Close() {
                    if (eng::Node* d = dialog.get()) d->destroy();
                }
            } close{dialogRef};
            // Calling an empty std::function would throw, so an answer without an action just
            // closes the dialog.
            if (answered) answered();
        });
    }
    return dialog;
}

}  // namespace danmu
