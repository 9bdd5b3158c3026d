#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "data/buff.h"
#include "data/ShowType.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "run/fightControl.h"

namespace danmu::run {

// A buff card, the component of the template "buff": one buff record shown as a card, for the
// creator or for the enemy side. The show type decides which marks the card shows (free, price,
// count), which description it writes and how; cards of an enemy announcement raise a readable
// copy of themselves while the pointer rests on them, since they overlap in long rows.
class buff final : public eng::ComponentOf<buff>, public danmu::buff {
public:
    static constexpr std::string_view kTypeName = "buff";
    // Background pictures and sizes of the creator's and the enemy side's cards.
    static constexpr std::string_view kSelfBack = "image/ui/back";
    static constexpr std::string_view kEnemyBack = "image/ui/back3";
    static constexpr eng::Vec2 kSelfSize{230.0f, 280.0f};
    static constexpr eng::Vec2 kEnemySize{260.0f, 310.0f};

    // On a card of a buff choice: how many cards of the choice were taken before it was last
    // filled (0, 1 or 2); -1 until then.
    int chooseTimes = -1;
    // The shared services and the run.
    eng::Ref<Tools> tools;
    eng::Ref<fightControl> fc;
    // Title and description.
    eng::Ref<eng::Text> nameText;
    eng::Ref<eng::Text> desText;
    // The background, whose picture and size tell whose card it is.
    eng::Ref<eng::Image> back;
    // The buff's picture.
    eng::Ref<eng::Image> imageNode;
    // The free mark of a choice's first pick.
    eng::Ref<eng::Node> freeNode;
    // The price mark and its likes.
    eng::Ref<eng::Node> priceNode;
    eng::Ref<eng::Text> priceText;
    // The stack count mark and its count.
    eng::Ref<eng::Node> numNode;
    eng::Ref<eng::Text> numText;
    // Copies of the buff the card stands for.
    int num = 1;
    // The show type of the last fill (a ShowType), -1 before the first.
    int st = -1;
    // The raised copy while the pointer rests on a hover card.
    eng::Ref<eng::Node> newBuffNode;

    // Fill the card from b for run f with a show type (a ShowType), as the creator's card (self)
    // or the enemy side's, standing for n copies. Throws when f is missing.
    void initBuff(const danmu::buff& b, fightControl* f, int showType, bool self, int n);
    // Hover cards only: hide this card and raise a copy of it above its neighbours.
    void PointerEnter();
    // Hover cards only: show this card again and remove the copy.
    void PointerExit();

    // The description a show type writes: des for the plain ones, des2 for a stack of n, with
    // "{0}" the amount (times n on a stack) in its shortest decimal form and "{1}" the whole
    // share of bloodMaxBase (times n on a stack); nothing for another show type.
    static std::optional<std::string> description(const danmu::buff& b, int showType, int n, int bloodMaxBase);
    // A number in its shortest decimal form: 10 for 10, 2.5 for 2.5.
    static std::string shortest(float v);

    void onPointerEnter(const eng::PointerEvent& event) override;
    void onPointerExit(const eng::PointerEvent& event) override;
    void onDestroy() override;
    // The record, the card's parts and its state, for templates and inspection.
    void fields(eng::FieldVisitor& v) override;
};

}  // namespace danmu::run
