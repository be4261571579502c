/*
 * Draws part icons, opens the floating card when one is tapped, and lists parts in a section.
 * `PartSection::Assign` drops parts without a definition and hands the rest to `PartItem`
 * children, each of which looks up its art through the shared `PartsConfig`. A tap runs in a fixed
 * order: the card is bound, pointed at the icon, the owning popup refreshed, and only then the
 * list scrolled.
 */
#include "garage/PartItem.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/ScrollArea.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "garage/PartWidget.h"
#include "garage/PopupCardDetails.h"
#include "garage/PopupFuse.h"
#include "model/PartDefinition.h"
#include "model/PartsConfig.h"
#include "ui/Singleton.h"
#include "ui/SpriteSet.h"
#include "ui/ViewRefs.h"

#include <boost/describe/enum_to_string.hpp>

#include <algorithm>

COMPONENT(PartItem, BASE(ui::MPBehaviour<>),
          FIELDS(BG, TypeIcon, Icon, OPTIONAL(Shadow), OPTIONAL(Installed), OPTIONAL(Locked), OPTIONAL(Widget)),
          HANDLERS(OnClick));
COMPONENT(PartSection, BASE(ui::MPBehaviour<>), FIELDS(Offset));

namespace {

const PartsConfig* Config() {
    return Game::settings().PartsConfig.Get();
}

/// The scroll area whose content holds `object`, if any.
engine::ScrollArea* EnclosingScroll(engine::Object& object) {
    // The walk starts at the parent, so a scroll area on the object itself does not count; the
    // nearest one above wins.
    for (engine::Object* up = object.Parent(); up; up = up->Parent())
        if (engine::ScrollArea* area = up->GetComponent<engine::ScrollArea>()) return area;
    return nullptr;
}

} // namespace

std::string PartItem::ClassIconName(PartType type) {
    switch (type) {
    case PartType::Super:
        return "Super";
    case PartType::Muscle:
        return "Muscle";
    case PartType::Street:
        return "Street";
    case PartType::Offroad:
        return "Offroad";
    // `PartType` values other than the four single classes end here, so a part that fits several
    // classes gets the common badge.
    default:
        return "Special";
    }
}

void PartItem::Assign(Data conf) {
    ui::MPBehaviour<PartInstance>::Assign(conf);
    const PartsConfig* config = Config();
    // The art comes from the definition, not the instance. Without a config or definition the
    // method stops before it touches any picture.
    const PartDefinition* definition = conf && config ? conf->GetDefinition(*config) : nullptr;
    if (!definition) return;
    ui::SetSpriteFrom(BG, Game::partBGs, boost::describe::enum_to_string(definition->Rarity, "Tier1"));
    if (engine::Image* icon = Icon.Get()) icon->SetSprite(definition->Icon);
    ui::SetSpriteFrom(TypeIcon, Game::cardTypeArt, ClassIconName(definition->Type));
}

void PartItem::OnClick() {
    const std::shared_ptr<PartInstance> part = AssignedTo();
    PartWidget* widget = Widget.Get();
    if (!part || !widget) return;
    // Binding comes before `SetPosition`, because it fits the card's height to the part's bonus
    // lines and the placement measures the card.
    widget->Assign(part);
    auto* rect = GetObject().GetComponent<engine::RectTransform>();
    PartWidget::Direction direction = PartWidget::Bottom;
    if (PopupCardDetails* details = widget->CardDetails.Get()) {
        const std::shared_ptr<Card> card = details->AssignedTo();
        const bool onThisCar = part->Slot >= 0 && card && part->Car == card->type;
        // Odd slots open the card to the right and even ones to the left: slot 1 gives `Right`,
        // slots 0 and 2 give `Left`. A part fitted to another car keeps `Bottom`, like any listed
        // part.
        if (onThisCar) direction = part->Slot % 2 == 1 ? PartWidget::Right : PartWidget::Left;
    } else if (PopupFuse* fuse = widget->Fuse.Get()) {
        const int slot = fuse->FuseSlotOf(*part);
        if (slot >= 0) direction = slot % 2 == 1 ? PartWidget::Right : PartWidget::Left;
    }
    if (rect) widget->SetPosition(rect, direction);
    if (PopupFuse* fuse = widget->Fuse.Get()) fuse->ReAssign();
    ScrollIntoView();
    ui::Singleton<PopupCardDetails>::DoIfNotNull([](PopupCardDetails& details) {
        if (details.IsOpen()) details.UpdateSkins(true, int(PopupCardDetails::Parts));
    });
}

void PartItem::ScrollIntoView() {
    engine::ScrollArea* area = EnclosingScroll(GetObject());
    auto* item = GetObject().GetComponent<engine::RectTransform>();
    if (!area || !item || !area->Content) return;
    engine::RectTransform* viewport =
        area->Viewport ? area->Viewport.Get() : area->GetObject().GetComponent<engine::RectTransform>();
    if (!viewport) return;
    // `range` is how far the content can travel. At zero or less everything fits, and the
    // divisions below would have no valid divisor.
    const float range = area->Content->Size().y - viewport->Size().y;
    if (range <= 0) return;
    engine::RectTransform* parent = item->ParentRect();
    // An item may sit in a section inside the content, so that section's own offset is added to
    // measure from the content's top.
    const float parentY = parent && parent != area->Content.Get() ? parent->AnchoredPosition.y : 0.0f;
    const float top = -item->AnchoredPosition.y - parentY - item->Size().y / 2 - PartSelectionOffset;
    const float bottom = -item->AnchoredPosition.y - parentY + item->Size().y / 2 + PartSelectionOffset;
    const float position = area->VerticalNormalizedPosition();
    // Position 1 is the top of the list. With content 1000 and viewport 400, `range` is 600 and
    // position 0.5 shows 300 to 700. An item whose `top` is 150 moves the list to 1 - 150 / 600 =
    // 0.75, which shows 150 to 550.
    if (top < range * (1 - position))
        area->SetVerticalNormalizedPosition(std::clamp(1 - top / range, 0.0f, 1.0f));
    else if (bottom > range * (1 - position) + viewport->Size().y)
        area->SetVerticalNormalizedPosition(std::clamp(1 - (bottom - viewport->Size().y) / range, 0.0f, 1.0f));
}

void PartSection::Assign(Data conf) {
    ui::MPBehaviour<std::vector<std::shared_ptr<PartInstance>>>::Assign(conf);
    std::vector<ui::Bound<PartInstance>> parts;
    const PartsConfig* config = Config();
    // A saved part may name a definition this release no longer has: it is left out of every list.
    if (conf && config)
        for (const std::shared_ptr<PartInstance>& part : *conf)
            if (part && part->GetDefinition(*config)) parts.push_back(part);
    // A null list or config still reaches this call, with no parts in it.
    AssignSubArray<PartInstance, PartItem>(parts, items, Offset);
}
