/*
 * Fills the widgets of a card's stat rows and car tags from the data handed to their `Assign`
 * methods. Each `Assign` passes the data to its base first and, on null, leaves its widgets as
 * they are. A stat row picks its lit or plain colours, then shows either a value text or a bar,
 * whose blocks are kept between assignments and rebuilt only where they differ.
 */
#include "garage/CardDetail.h"

#include "core/Game.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/Text.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"
#include "ui/SpriteSet.h"
#include "ui/ViewRefs.h"
#include "ui/WidgetLinks.h"

#include <algorithm>
#include <cctype>

COMPONENT(CardDetail, BASE(ui::MPBehaviour<>),
          FIELDS(Icon, Title, Value, NormalBG, OPTIONAL(DoubleBG), OPTIONAL(BlockBar), OPTIONAL(FullBlock),
                 OPTIONAL(EmptyBlock), OPTIONAL(Highlight), SpriteIcons, NormalBGColor, HighlightedBGColor,
                 NormalFontColor, HightlightedFontColor, NormalTitleColor, HightlightedTitleColor));
COMPONENT(StarTag, BASE(ui::MPBehaviour<>), FIELDS(TagText, Stars));
COMPONENT(NormalTag, BASE(ui::MPBehaviour<>),
          FIELDS(TagText, BG, OPTIONAL(NormalSprite), OPTIONAL(LegendarySprite), OPTIONAL(LuckyWheelSprite),
                 NormalColor, LegendaryColor, LuckyWheelColor));

namespace {

/// Stat labels are stored as the stat's name; the row shows the name's text.
std::string StatLabel(const std::string& type) {
    // The text key is the upper-cased type behind a prefix: "power" looks up "TYPE_POWER".
    return ui::widgetlinks::LocalizedText("TYPE_" + [&] {
        std::string upper = type;
        // The cast matters because `toupper` is undefined for negative values, which a plain
        // `char` may hold.
        for (char& c : upper)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        return upper;
    }());
}

} // namespace

void CardDetail::Assign(Data conf) {
    ui::MPBehaviour<CardDetailData>::Assign(conf);
    if (!conf) return;
    const bool lit = conf->Highlight;
    ui::SetText(Title, StatLabel(conf->Type));
    if (engine::Text* title = Title.Get()) title->SetColor(lit ? HightlightedTitleColor : NormalTitleColor);
    // A lit row is light, so it takes the dark form of its icon.
    const std::string iconName = conf->Icon + (lit ? "-dark" : "-white");
    // If no sprite has the wanted name, the image keeps the sprite it had before.
    if (engine::Image* icon = Icon.Get())
        for (const engine::Asset<engine::Sprite>& sprite : SpriteIcons)
            if (sprite.Get() && SpriteSet::NameOf(sprite) == iconName) {
                icon->SetSprite(sprite);
                break;
            }
    const glm::vec4 ground = lit ? HighlightedBGColor : NormalBGColor;
    if (engine::Image* normal = NormalBG.Get()) normal->SetColor(ground);
    if (DoubleBG)
        if (auto* image = DoubleBG->GetComponent<engine::Image>()) image->SetColor(ground);
    ui::Show(Highlight, lit);
    // An empty value text is what selects the bar; the block counts are not consulted for a value
    // row.
    const bool bar = conf->Value.empty();
    ui::Show(NormalBG, !bar);
    ui::Show(DoubleBG, bar);
    ui::Show(Value, !bar);
    ui::Show(BlockBar, bar);
    if (bar) {
        ui::Show(FullBlock, false);
        ui::Show(EmptyBlock, false);
        BuildBlocks(conf->MaxBlocks, conf->CurrentBlocks);
        return;
    }
    ui::SetText(Value, conf->Value);
    if (engine::Text* value = Value.Get()) value->SetColor(lit ? HightlightedFontColor : NormalFontColor);
}

void CardDetail::BuildBlocks(int maxBlocks, int currentBlocks) {
    engine::World& world = engine::World::Current();
    // Drops entries whose object is gone, so that the comparison below counts only live blocks.
    std::erase_if(blocks, [](const auto& block) { return !block.first; });
    // Keep the blocks that are already right; rebuild from the first one that changed.
    size_t keep = 0;
    // Going from 3 to 4 full blocks of 5 keeps the first three, stops at index 3, and replaces the
    // last two. The clamp keeps a negative maximum from turning into a huge `size_t`.
    while (keep < blocks.size() && keep < size_t(std::max(0, maxBlocks)) &&
           blocks[keep].second == (int(keep) < currentBlocks))
        ++keep;
    for (size_t index = keep; index < blocks.size(); ++index)
        if (engine::Object* block = blocks[index].first.Get()) world.Destroy(*block);
    blocks.resize(keep);
    for (int index = int(keep); index < maxBlocks; ++index) {
        const bool full = index < currentBlocks;
        engine::Object* model = full ? FullBlock.Get() : EmptyBlock.Get();
        if (!model) continue;
        engine::Object* block = world.Clone(*model, model->Parent());
        // The templates are hidden by `Assign`, so a clone has to be switched on itself.
        block->SetActive(true);
        blocks.emplace_back(engine::Ref<engine::Object>(block), full);
    }
}

void StarTag::Assign(Data conf) {
    ui::MPBehaviour<CarTypeTag>::Assign(conf);
    if (!conf) return;
    ui::SetText(TagText, conf->tag);
    // With `star` at 3, indices 0 to 2 show and the rest hide; a count above the list's size shows
    // them all.
    for (size_t index = 0; index < Stars.size(); ++index)
        ui::Show(Stars[index], int(index) < conf->star);
}

void NormalTag::Assign(Data conf) {
    ui::MPBehaviour<CarTypeTag>::Assign(conf);
    if (!conf) return;
    ui::SetText(TagText, conf->tag);
    engine::Image* ground = BG.Get();
    if (!ground) return;
    // Legendary wins when both flags are set, and the colour below follows the same order.
    const engine::Asset<engine::Sprite>& sprite =
        conf->legendary ? LegendarySprite : (conf->luckywheel ? LuckyWheelSprite : NormalSprite);
    // Without a sprite for this kind the ground keeps its current one and only its colour changes.
    if (sprite.Get()) ground->SetSprite(sprite);
    ground->SetColor(conf->legendary ? LegendaryColor : (conf->luckywheel ? LuckyWheelColor : NormalColor));
}
