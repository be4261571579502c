/*
 * Shows bonus lines and adds up the bonuses of several parts. `SumLines` builds one line per
 * modifier kind, `PartModifierSection::Assign` binds them to items and then decides for the whole
 * list whether names fit, and each item moves its icon and value to match.
 */
#include "garage/PartSummaryItem.h"

#include "core/Game.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Text.h"
#include "engine/reflect/Reflect.h"
#include "model/PartInstance.h"
#include "model/PartModifier.h"
#include "model/PartsConfig.h"
#include "ui/SpriteSet.h"
#include "ui/ViewRefs.h"
#include "ui/WidgetLinks.h"

#include <algorithm>

COMPONENT(PartSummaryItem, BASE(ui::MPBehaviour<>), FIELDS(Icon, Value, OPTIONAL(Property), OPTIONAL(PairGap)));
COMPONENT(PartModifierSection, BASE(ui::MPBehaviour<>), FIELDS(Offset, NamedLines));

void PartSummaryItem::Assign(std::shared_ptr<Line> line) {
    MPBehaviour::Assign(line);
    if (!line) return;
    const std::string type = line->Assignment1();
    ui::SetSpriteFrom(Icon, Game::partMods, type);
    if (Property) ui::SetText(Property, ui::widgetlinks::LocalizedText("PartMod_" + type));
    ui::SetText(Value, "+" + std::to_string(line->Assignment2()));
    // The width of the pair depends on the text just set, so a line without its name is centred
    // again on every bind.
    if (!named) PlacePair();
}

void PartSummaryItem::ShowName(bool shown) {
    ui::Show(Property, shown);
    // The positions change only when the mode does; a new value in the same mode is handled by
    // `Assign`.
    if (shown == named) return;
    named = shown;
    PlacePair();
}

void PartSummaryItem::PlacePair() {
    auto* icon = Icon ? Icon->GetRectTransform() : nullptr;
    auto* value = Value ? Value->GetRectTransform() : nullptr;
    if (!icon || !value) return;
    // Saved once, before anything is moved, since the named layout below is restored from these
    // numbers. Only x values are kept, as y is never changed here.
    if (!design)
        design = Design{icon->AnchorMin.x, icon->AnchoredPosition.x, value->AnchorMin.x, value->AnchoredPosition.x};
    if (named) {
        icon->SetAnchors({design->iconAnchor, icon->AnchorMin.y}, {design->iconAnchor, icon->AnchorMax.y});
        icon->SetAnchoredPosition({design->iconX, icon->AnchoredPosition.y});
        value->SetAnchors({design->valueAnchor, value->AnchorMin.y}, {design->valueAnchor, value->AnchorMax.y});
        value->SetAnchoredPosition({design->valueX, value->AnchoredPosition.y});
        return;
    }
    // The value is right-aligned in its box: its box ends where the pair ends, the icon starts where the pair does.
    const float iconWidth = icon->Size().x;
    // With an icon 40 wide, a gap of 8 and text 52 wide, the pair is 100. At centred pivots the
    // icon goes to 20 - 50 = -30 and covers -50 to -10. A value box 120 wide goes to 50 - 60 =
    // -10, so its right edge is at 50 and its text starts at -2.
    const float pair = iconWidth + PairGap + Value->PreferredSize(0);
    icon->SetAnchors({0.5f, icon->AnchorMin.y}, {0.5f, icon->AnchorMax.y});
    icon->SetAnchoredPosition({iconWidth * icon->Pivot.x - pair * 0.5f, icon->AnchoredPosition.y});
    value->SetAnchors({0.5f, value->AnchorMin.y}, {0.5f, value->AnchorMax.y});
    value->SetAnchoredPosition({pair * 0.5f - value->Size().x * (1.0f - value->Pivot.x), value->AnchoredPosition.y});
}

void PartModifierSection::Assign(Data conf) {
    ui::MPBehaviour<std::vector<std::shared_ptr<PartSummaryItem::Line>>>::Assign(conf);
    std::vector<ui::Bound<PartSummaryItem::Line>> lines;
    if (conf)
        for (const auto& line : *conf)
            if (line) lines.push_back(line);
    AssignSubArray<PartSummaryItem::Line, PartSummaryItem>(lines, items, Offset);
    // Null lines are already gone from the count. With `NamedLines` 3, three lines keep their
    // names and a fourth hides the names of all.
    const bool named = NamedLines <= 0 || lines.size() <= size_t(NamedLines);
    for (const engine::Ref<PartSummaryItem>& item : items)
        if (item) item->ShowName(named);
}

std::vector<std::shared_ptr<PartSummaryItem::Line>>
PartModifierSection::SumLines(const std::vector<std::shared_ptr<PartInstance>>& parts, const PartsConfig& config) {
    std::vector<std::shared_ptr<PartSummaryItem::Line>> lines;
    for (const std::shared_ptr<PartInstance>& part : parts) {
        if (!part) continue;
        for (const std::string& id : part->ModIDs) {
            const PartModifier* modifier = config.GetModifier(id);
            if (!modifier) continue;
            // Kinds are matched by `TypeID`, not by modifier id: two different modifiers of one
            // kind with values 5 and 3 end as a single line of 8, at the place where the first was
            // met.
            auto same =
                std::ranges::find_if(lines, [&](const auto& line) { return line->Assignment1() == modifier->TypeID; });
            if (same == lines.end())
                lines.push_back(std::make_shared<PartSummaryItem::Line>(modifier->TypeID, modifier->Value));
            else
                (*same)->SetAssignment2((*same)->Assignment2() + modifier->Value);
        }
    }
    return lines;
}
