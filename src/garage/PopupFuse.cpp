/*
 * Draws the fuse popup from the profile and turns four slotted parts into one new part. The
 * handlers do little drawing themselves: they change Fusing or FusedResult and call ReAssign, and
 * Assign then redraws slots, list, price and buttons from those two fields. A slotted part stays
 * in the profile's Parts until OnFuse has checked the slots, the ownership and the gems, so
 * leaving the popup early costs nothing. Once FusedResult is set, OnFrame waits for the animation
 * and a tap before it returns to empty slots.
 */
#include "garage/PopupFuse.h"

#include "core/DynamicTargetFPS.h"
#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/animation/Animator.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/ScrollArea.h"
#include "engine/canvas/Text.h"
#include "engine/input/Input.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"
#include "garage/PartItem.h"
#include "garage/PartSlotItem.h"
#include "garage/PartWidget.h"
#include "model/PartDefinition.h"
#include "model/PartModifier.h"
#include "model/PartsConfig.h"
#include "shop/PopupNotEnoughHC.h"
#include "shop/ShopUI.h"
#include "ui/PopupSimpleMessage.h"
#include "ui/SpriteSet.h"
#include "ui/ToastSystem.h"
#include "ui/UiSounds.h"
#include "ui/ViewRefs.h"
#include "ui/WidgetLinks.h"

#include <boost/describe/enum_to_string.hpp>

#include <algorithm>

COMPONENT(PopupFuse, BASE(ui::MPBehaviour<>),
          FIELDS(popup, PartSlots, PartSlotGroup, MiddleSlot, MiddleRarity, FuseButton, FusePriceText, Parts,
                 PartWidget, ActionButton, ActionButtonText, InfoText, ResultGroup, ResultNameText, ResultBG,
                 ResultIcon, ResultTypeIcon, ResultRarityText, OPTIONAL(ResultMod0), ResultMod0Icon, ResultMod0Property,
                 ResultMod0Value, ResultMod1, ResultMod1Icon, ResultMod1Property, ResultMod1Value, FuseAnimator,
                 CloseButton, OPTIONAL(Scroll), OPTIONAL(PartAddFree), OPTIONAL(AddButton)),
          HANDLERS(OnActionButton, OnFuse, OnAdd, ScrollChanged));

namespace {

/// The result closes only once its animation is this far through, and after this many frames on screen.
constexpr float ResultCloseProgress = 0.9f;
constexpr int ResultCloseFrames = 10;

// May be null, so each caller in this file tests the pointer before it reads a definition or a
// price.
const PartsConfig* Config() {
    return Game::settings().PartsConfig.Get();
}

template <class Enum>
std::string NameOf(Enum value) {
    // A value without a described name gives an empty string. The names serve as sprite keys and
    // as the end of the "Rarity_" text key, so renaming an enumerator also breaks those lookups.
    return boost::describe::enum_to_string(value, "");
}

// Tier4 is the top and stays Tier4. The others step up by adding one to the number, which needs
// the enumerators to keep consecutive values in rising order.
schema::MetaGame::Rarity NextRarity(schema::MetaGame::Rarity rarity) {
    return rarity == schema::MetaGame::Tier4 ? rarity : schema::MetaGame::Rarity(int(rarity) + 1);
}

void ShowModifier(const PartsConfig& config, const std::vector<std::string>& ids, size_t index,
                  const engine::Ref<engine::Object>& line, const engine::Ref<engine::Image>& icon,
                  const engine::Ref<engine::Text>& property, const engine::Ref<engine::Text>& value) {
    // An index past the list and an id the config does not know both end as null: the line is
    // hidden and its old icon and texts stay unread beneath it.
    const PartModifier* modifier = index < ids.size() ? config.GetModifier(ids[index]) : nullptr;
    ui::Show(line, modifier != nullptr);
    if (!modifier) return;
    ui::SetSpriteFrom(icon, Game::partMods, modifier->TypeID);
    ui::SetText(property, ui::Localized("PartMod_" + modifier->TypeID));
    ui::SetText(value, "+" + std::to_string(modifier->Value));
}

} // namespace

void PopupFuse::OnCreate() {
    MPBehaviour::OnCreate();
    // Every part icon of the popup, templates included, opens the popup's one part card.
    if (::PartWidget* widget = PartWidget.Get()) {
        widget->Fuse = engine::Ref<PopupFuse>(this);
        // An item that already names a card keeps it; the others, inactive ones too, get the
        // popup's card.
        for (PartItem* item : GetObject().GetComponentsInChildren<PartItem>(true))
            if (!item->Widget) item->Widget = PartWidget;
    }
}

// Compares addresses, not contents, so two parts with the same definition and bonuses still count
// as different parts.
int PopupFuse::FuseSlotOf(const PartInstance& part) const {
    for (int slot = 0; slot < SlotCount; ++slot)
        if (Fusing[size_t(slot)].get() == &part) return slot;
    return -1;
}

bool PopupFuse::CanvasEnabled() const {
    return popup.canvas && popup.canvas->Enabled();
}

void PopupFuse::SetAnimatorState(const char* trigger) {
    engine::Animator* animator = FuseAnimator.Get();
    if (!animator) return;
    // A trigger stays set until a transition uses it. Without this reset, a "ShowFuseButton" left
    // over from an earlier redraw could fire after "Fuse" and pull the animator out of the result.
    // The names are compared as text, since equal literals need not share an address.
    for (const char* name : {"ResetToEmptySlots", "ShowFuseButton", "Fuse"})
        if (std::string_view(name) != trigger) animator->ResetTrigger(name);
    animator->SetTrigger(trigger);
}

void PopupFuse::Assign(Data conf) {
    ui::MPBehaviour<GamePlayer>::Assign(conf);
    const PartsConfig* config = Config();
    // Without a profile or config nothing is redrawn, and the price and the delegates stay as the
    // last complete pass left them.
    if (!conf || !config) return;
    // A copy of the list: the erasures and the sort below change what is shown, not the profile's
    // own Parts.
    std::vector<std::shared_ptr<PartInstance>> available = conf->Parts;
    FusePrice = 0;
    bool full = true;
    schema::MetaGame::Rarity rarity = schema::MetaGame::Tier1;
    std::string kind;

    // Bounded by the views in the scene as well as by SlotCount. Kind and rarity come from the
    // last filled slot, which serves for the whole set because OnActionButton refuses a part that
    // differs from those already slotted.
    for (size_t slot = 0; slot < PartSlots.size() && slot < size_t(SlotCount); ++slot) {
        PartSlotItem* view = PartSlots[slot].Get();
        PartItem* item = view ? view->Item.Get() : nullptr;
        const std::shared_ptr<PartInstance>& part = Fusing[slot];
        const PartDefinition* definition = part ? part->GetDefinition(*config) : nullptr;
        if (part && definition) {
            if (item) {
                item->Assign(part);
                ui::Show(item->Installed, part->Slot >= 0);
                ui::Show(item->Locked, false);
            }
            std::erase(available, part);
            kind = part->GetDefinitionType();
            rarity = definition->Rarity;
            // A part that sits on a car has a Slot of 0 or more and must be taken off first, at a
            // charge for each. With two such parts among the four, the total is the fuse price
            // plus twice UninstallGems.
            if (part->Slot >= 0) FusePrice += config->UninstallGems;
        } else {
            if (item) {
                item->CleanAssignment();
                item->SetAssignedTo(nullptr);
            }
            full = false;
        }
        if (view) view->Assign(std::string());
    }
    // With the slots empty this is the Tier1 price, but the number reaches the screen only when
    // the slots are full.
    FusePrice += config->GetFusePrice(rarity);

    // A negative answer from Sorter puts the first part ahead. Parts that tie keep the order they
    // have in the profile.
    std::stable_sort(available.begin(), available.end(), [config](const auto& a, const auto& b) {
        return a && b && PartInstance::Sorter(*a, *b, *config) < 0;
    });
    // OnFuse has already added the new part to the profile, so it is taken out here to keep it
    // from showing twice while the result is on screen.
    if (FusedResult) std::erase(available, FusedResult);
    if (PartSection* list = Parts.Get()) {
        list->Assign(std::make_shared<std::vector<std::shared_ptr<PartInstance>>>(available));
        for (const engine::Ref<PartItem>& entry : list->items) {
            PartItem* item = entry.Get();
            const std::shared_ptr<PartInstance> part = item ? item->AssignedTo() : nullptr;
            if (!part) continue;
            ui::Show(item->Installed, part->Slot >= 0);
            // While a result is shown the whole list is locked. Otherwise the slots decide: a
            // Tier2 part in a slot locks other kinds and other rarities, and empty slots lock
            // nothing.
            bool locked = FusedResult != nullptr;
            if (!kind.empty()) {
                const PartDefinition* definition = part->GetDefinition(*config);
                locked = locked || part->GetDefinitionType() != kind || !definition || definition->Rarity != rarity;
            }
            ui::Show(item->Locked, locked);
        }
    }

    ::PartWidget* widget = PartWidget.Get();
    if (widget && widget->AssignedTo() && widget->IsShown()) {
        ui::Show(InfoText, false);
        ui::Show(AddButton, false);
        ui::Show(ActionButton, true);
        // The same button adds and removes; the label follows the test OnActionButton makes when
        // it is pressed.
        ui::SetText(ActionButtonText, ui::Localized(FuseSlotOf(*widget->AssignedTo()) >= 0 ? "PREMOVE" : "PADD"));
    } else {
        ui::Show(ActionButton, false);
        // The way to more parts waits in the action button's place, but not beside a new part.
        ui::Show(AddButton, !FusedResult);
        ui::Show(InfoText, true);
        ui::SetText(InfoText, ui::Localized(FusedResult ? "TAPTOCONTINUE" : "PFUSEINFO"));
    }

    if (FusedResult) {
        for (const auto& hidden : {MiddleSlot, FuseButton, PartSlotGroup, CloseButton})
            ui::Show(hidden, false);
        // The text set above stays, and OnFrame shows the line again on its next run.
        ui::Show(InfoText, false);
        ui::Show(ResultGroup, true);
        SetAnimatorState("Fuse");
        ShowResult(*FusedResult);
    } else {
        ui::Show(CloseButton, true);
        ui::Show(PartSlotGroup, true);
        ui::Show(ResultGroup, false);
        if (full) {
            ui::Show(MiddleSlot, false);
            ui::Show(FuseButton, true);
            ui::SetText(FusePriceText, std::to_string(FusePrice));
            SetAnimatorState("ShowFuseButton");
        } else {
            SetAnimatorState("ResetToEmptySlots");
            ui::Show(MiddleSlot, true);
            ui::Show(MiddleRarity, !kind.empty());
            // Previews the rarity to come: Tier2 parts show the Tier3 background, while Tier4
            // parts show Tier4 again.
            if (!kind.empty()) ui::SetSpriteFrom(MiddleRarity, Game::partBGs, NameOf(NextRarity(rarity)));
            ui::Show(FuseButton, false);
        }
    }
    ui::Show(PartAddFree, false);

    // Both delegates hold a Ref instead of the bare pointer, so a call after the popup is
    // destroyed finds nothing and returns.
    popup.ShowDelegate = [self = engine::Ref<PopupFuse>(this)] {
        if (PopupFuse* fuse = self.Get()) fuse->SetAnimatorState("ResetToEmptySlots");
    };
    popup.HideDelegate = [self = engine::Ref<PopupFuse>(this)] {
        PopupFuse* fuse = self.Get();
        if (!fuse) return;
        // Emptying the slots takes nothing from the player, because slotted parts are still in the
        // profile and a finished result was added there by OnFuse.
        fuse->Fusing = {};
        fuse->FusedResult = nullptr;
        if (engine::ScrollArea* area = fuse->Scroll.Get()) area->SetVerticalNormalizedPosition(1);
        ui::Show(fuse->PartAddFree, false);
    };
}

void PopupFuse::ShowResult(const PartInstance& result) {
    const PartsConfig* config = Config();
    const PartDefinition* definition = config ? result.GetDefinition(*config) : nullptr;
    // Without a definition the result texts and pictures keep their previous contents.
    if (!definition) return;
    ui::SetText(ResultNameText, result.GetLocalization());
    ui::SetText(ResultRarityText, ui::Localized("Rarity_" + NameOf(definition->Rarity)));
    ui::SetSpriteFrom(ResultBG, Game::partBGs, NameOf(definition->Rarity));
    if (engine::Image* icon = ResultIcon.Get()) icon->SetSprite(definition->Icon);
    ui::SetSpriteFrom(ResultTypeIcon, Game::cardTypeArt, PartItem::ClassIconName(definition->Type));
    ShowModifier(*config, result.ModIDs, 0, ResultMod0, ResultMod0Icon, ResultMod0Property, ResultMod0Value);
    ShowModifier(*config, result.ModIDs, 1, ResultMod1, ResultMod1Icon, ResultMod1Property, ResultMod1Value);
}

void PopupFuse::OnActionButton() {
    ::PartWidget* widget = PartWidget.Get();
    const std::shared_ptr<PartInstance> shown = widget ? widget->AssignedTo() : nullptr;
    const PartsConfig* config = Config();
    if (!shown || !config) return;
    const int holding = FuseSlotOf(*shown);
    // A part that already holds a slot is taken out, and the checks for kind, rarity and space are
    // skipped.
    if (holding >= 0) {
        Fusing[size_t(holding)] = nullptr;
        ReAssign();
        return;
    }
    std::string kind;
    // Stays empty while no slot holds a known part, so the first part may be of any kind and
    // rarity and sets the rule for the next three.
    std::optional<schema::MetaGame::Rarity> rarity;
    for (const std::shared_ptr<PartInstance>& part : Fusing) {
        const PartDefinition* definition = part ? part->GetDefinition(*config) : nullptr;
        if (!definition) continue;
        kind = part->GetDefinitionType();
        rarity = definition->Rarity;
    }
    const PartDefinition* definition = shown->GetDefinition(*config);
    if (rarity && (!definition || shown->GetDefinitionType() != kind || definition->Rarity != *rarity)) {
        ToastSystem::Show(ui::Localized("PONLYSAMETYPE"));
        return;
    }
    // Takes the first gap, not the end of the row: if slots 0, 1 and 2 are filled and 1 is
    // cleared, the next part goes into 1.
    auto empty = std::ranges::find(Fusing, nullptr);
    if (empty == Fusing.end()) {
        ToastSystem::Show(ui::Localized("PFUSESLOTSFULL"));
        return;
    }
    *empty = shown;
    ReAssign();
}

void PopupFuse::OnFuse() {
    const std::shared_ptr<GamePlayer> player = AssignedTo();
    const PartsConfig* config = Config();
    // A second press while the result is on screen stops here, so one set of parts cannot be paid
    // for twice.
    if (!player || !config || FusedResult) return;
    if (std::ranges::find(Fusing, nullptr) != Fusing.end()) return;
    const std::vector<std::shared_ptr<PartInstance>> parts(Fusing.begin(), Fusing.end());
    // A part fused away must still be the player's: a notice may have changed the profile since it was slotted.
    for (const std::shared_ptr<PartInstance>& part : parts)
        if (std::ranges::find(player->Parts, part) == player->Parts.end()) return;
    // The result is made before any gem is spent, so a set the config refuses costs the player
    // nothing.
    const std::shared_ptr<PartInstance> result = config->Fuse(parts);
    if (!result) return;
    // FusePrice is the number from the last redraw, so the player pays what the button showed.
    // Holding exactly that many gems is enough.
    if (player->HardCurrency < FusePrice) {
        PopupNotEnoughHC::Open();
        return;
    }
    ui::sounds::Play("SpendGem");
    player->HardCurrency -= FusePrice;
    for (const std::shared_ptr<PartInstance>& part : parts)
        std::erase(player->Parts, part);
    player->Parts.push_back(result);
    // Both fields change before the notice goes out, because the notice redraws this popup too and
    // would otherwise draw the spent parts still in their slots.
    FusedResult = result;
    Fusing = {};
    ui::MPBehaviour<>::NotifyChange(player);
    ReAssign();
}

void PopupFuse::OnFrame() {
    if (!FusedResult) {
        // Set back on frames without a result, so the next result starts its count from zero.
        tapToContinue = 0;
        return;
    }
    const engine::Animator* animator = FuseAnimator.Get();
    // A popup without an animator counts as played and waits for the frames alone.
    const bool played = !animator || animator->NormalizedTime() >= ResultCloseProgress;
    const engine::Input& input = engine::Input::Of(engine::World::Current());
    // The counter rises at the end of the method, so the first frame of a result sees 0 and the
    // twelfth sees 11, the first value above 10. A release before that frame is ignored.
    if (played && tapToContinue > ResultCloseFrames && input.PointerUp()) {
        FusedResult = nullptr;
        ReAssign();
        SetAnimatorState("ResetToEmptySlots");
    }
    ui::Show(InfoText, true);
    ++tapToContinue;
}

void PopupFuse::OnAdd() {
    // Asks before leaving for the shop: the message carries ShopUI::ShowParts as the action of its
    // button. If no message popup exists, the press does nothing.
    ui::Singleton<PopupSimpleMessage>::DoIfNotNull([](PopupSimpleMessage& message) {
        message.Assign(std::make_shared<SimpleMessage>(ui::Localized("CARPARTS"), ui::Localized("PGETMOREPARTS"),
                                                       ui::Localized("GOTOSHOP"), ShopUI::ShowParts, nullptr));
        message.popup.Show();
    });
}

void PopupFuse::ScrollChanged(float) {
    // The position is not used; movement of the list matters here only while the popup's canvas is
    // on.
    if (CanvasEnabled()) DynamicTargetFPS::SetFPSBoost();
}
