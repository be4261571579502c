#include "garage/PartWidget.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Text.h"
#include "engine/input/Input.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"
#include "garage/CardLooks.h"
#include "garage/PopupCardDetails.h"
#include "garage/PopupFuse.h"
#include "model/Card.h"
#include "model/PartDefinition.h"
#include "model/PartModifier.h"
#include "model/PartsConfig.h"
#include "profile/GamePlayer.h"
#include "ui/SpriteSet.h"
#include "ui/ViewRefs.h"
#include "ui/WidgetLinks.h"

#include <boost/describe/enum_to_string.hpp>

#include <glm/geometric.hpp>

#include <algorithm>
#include <array>
#include <glm/mat4x4.hpp>

COMPONENT(PartWidget, BASE(ui::MPBehaviour<>),
          FIELDS(BGBottom, BGLeft, BGRight, FrameBottom, FrameLeft, FrameRight, Name, Rarity, ModIcon0, ModProp0,
                 ModVal0, OPTIONAL(Mod0), Mod1, ModIcon1, ModProp1, ModVal1, UsedGroup, UsedIcon, CanvasGroup,
                 OPTIONAL(CardDetails), OPTIONAL(Fuse)));

namespace {

/// Canvas units below which the card is on its target already.
constexpr float PositionTolerance = 0.5f;
/// Canvas units a card keeps from its parent's sides.
constexpr float EdgeMargin = 16.0f;
/// Canvas units between the card's last bonus line and its bottom, or the car row under that line.
constexpr float FootMargin = 32.0f;

glm::vec3 CentreOf(const engine::RectTransform& rect) {
    const std::array<glm::vec3, 4> corners = rect.WorldCorners();
    return (corners[0] + corners[2]) * 0.5f;
}

/// Fills one bonus line from a modifier id; false when no definition carries that id.
bool ShowModifier(const std::string& id, const PartsConfig& config, const engine::Ref<engine::Image>& icon,
                  const engine::Ref<engine::Text>& property, const engine::Ref<engine::Text>& value) {
    const PartModifier* modifier = config.GetModifier(id);
    if (!modifier) return false;
    ui::SetSpriteFrom(icon, Game::partMods, modifier->TypeID);
    ui::SetText(property, ui::Localized("PartMod_" + modifier->TypeID));
    ui::SetText(value, "+" + std::to_string(modifier->Value));
    return true;
}

} // namespace

void PartWidget::Assign(Data conf) {
    ui::MPBehaviour<PartInstance>::Assign(conf);
    const PartsConfig* config = Game::settings().PartsConfig.Get();
    if (!conf || !config) return;
    const PartDefinition* definition = conf->GetDefinition(*config);
    ui::SetText(Name, conf->GetLocalization());
    if (definition)
        ui::SetText(Rarity,
                    ui::Localized(std::string("Rarity_") + boost::describe::enum_to_string(definition->Rarity, "")));
    // A saved part may have lost its modifiers to another release: a missing one hides its line.
    const bool first = !conf->ModIDs.empty() && ShowModifier(conf->ModIDs[0], *config, ModIcon0, ModProp0, ModVal0);
    const bool second = conf->ModIDs.size() > 1 && ShowModifier(conf->ModIDs[1], *config, ModIcon1, ModProp1, ModVal1);
    ui::Show(Mod0, first);
    ui::Show(Mod1, second);

    bool ownCar = false;
    if (PopupCardDetails* details = CardDetails.Get())
        if (const std::shared_ptr<Card> card = details->AssignedTo()) ownCar = card->type == conf->Car;
    const bool used = conf->Slot >= 0 && !ownCar;
    ui::Show(UsedGroup, used);
    if (used && Game::gamePlayer)
        if (const std::shared_ptr<Card> carrier = Game::gamePlayer->GetOwnedOrCollectingOrNewCard(conf->Car))
            ui::SetSpriteFrom(UsedIcon, Game::cardArt, cardlooks::ResourceName(*carrier));
    FitHeight(second ? Mod1.Get() : Mod0.Get(), used);
    if (engine::CanvasGroup* group = CanvasGroup.Get()) group->SetAlpha(0);
    UpdateAlphaAndPosition();
}

void PartWidget::FitHeight(const engine::Object* lastLine, bool used) {
    auto* rect = GetComponent<engine::RectTransform>();
    const auto* line = lastLine ? lastLine->GetComponent<engine::RectTransform>() : nullptr;
    const auto* car = UsedGroup ? UsedGroup->GetComponent<engine::RectTransform>() : nullptr;
    if (!rect || !line) return;
    // The lines hang from the card's top, the car row stands on its bottom: the card ends under what it shows, and
    // its pointer, placed every frame, still lands on the part.
    const float lines = -line->AnchoredPosition.y + line->Size().y;
    const float foot = used && car ? car->AnchoredPosition.y + car->Size().y + FootMargin : FootMargin;
    rect->SetSizeDelta({rect->SizeDelta.x, lines + foot});
}

engine::RectTransform* PartWidget::ChosenFrame() const {
    switch (cDirection) {
    case Right:
        return FrameRight.Get();
    case Left:
        return FrameLeft.Get();
    default:
        return FrameBottom.Get();
    }
}

void PartWidget::SetPosition(engine::RectTransform* target, Direction direction) {
    GetObject().SetActive(true);
    cDirection = direction;
    cTarget = engine::Ref<engine::RectTransform>(target);
    ui::Show(BGRight, direction == Right);
    ui::Show(BGLeft, direction == Left);
    ui::Show(BGBottom, direction != Right && direction != Left);
    Shown = true;
    SetOnlyPosition();
}

void PartWidget::SetOnlyPosition() {
    engine::RectTransform* target = cTarget.Get();
    engine::RectTransform* frame = ChosenFrame();
    auto* rect = GetObject().GetComponent<engine::RectTransform>();
    const engine::Object* parent = GetObject().Parent();
    const engine::RectTransform* parentRect = rect ? rect->ParentRect() : nullptr;
    if (!target || !frame || !rect || !parent || !parentRect) return;
    // Where the card would stand, in its parent's units, for the chosen frame's tip to land on the target's centre.
    const glm::mat4 toParent = parent->WorldToLocal();
    const glm::vec4 there = toParent * glm::vec4(CentreOf(*target), 1.0f);
    const glm::vec4 here = toParent * glm::vec4(CentreOf(*frame), 1.0f);
    engine::RectTransform* tip =
        cDirection == Bottom && BGBottom ? BGBottom->GetComponent<engine::RectTransform>() : nullptr;
    const float tipShift = tip ? tip->AnchoredPosition.x : 0.0f;
    glm::vec2 wanted = rect->AnchoredPosition + glm::vec2(there.x - here.x + tipShift, there.y - here.y);
    if (tip) {
        // A card below a part near the edge stays inside the screen; its pointer slides along to the part.
        const float room = std::max(0.0f, (parentRect->Size().x - rect->Size().x) / 2 - EdgeMargin);
        const float centred = std::clamp(wanted.x, -room, room);
        tip->SetAnchoredPosition({wanted.x - centred, tip->AnchoredPosition.y});
        wanted.x = centred;
    }
    if (glm::length(wanted - rect->AnchoredPosition) > PositionTolerance) rect->SetAnchoredPosition(wanted);
}

bool PartWidget::IsShown() const {
    return GetObject().ActiveInHierarchy() && Shown;
}

void PartWidget::OnFrame() {
    if (closing) {
        // A frame after the release: a button that the release tapped has acted on the part already.
        closing = false;
        if (PopupCardDetails* details = CardDetails.Get()) {
            if (details->AssignedTo()) details->UpdateSkins(true, int(PopupCardDetails::Parts));
        } else if (PopupFuse* fuse = Fuse.Get()) {
            if (fuse->AssignedTo()) fuse->ReAssign();
        }
        if (!Shown) {
            GetObject().SetActive(false);
            return;
        }
    }
    const engine::Input& input = engine::Input::Of(engine::World::Current());
    if (input.PointerDown()) Shown = false;
    if (!Shown && input.PointerUp()) closing = true;
    UpdateAlphaAndPosition();
}

void PartWidget::UpdateAlphaAndPosition() {
    if (engine::CanvasGroup* group = CanvasGroup.Get()) group->SetAlpha(Shown ? 1.0f : 0.0f);
    SetOnlyPosition();
}
