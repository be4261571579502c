// The Parts page: the car's slots with their parts and bonuses, the lists of parts to fit, and fitting them.
#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/EventTrigger.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/ScrollArea.h"
#include "engine/canvas/Text.h"
#include "engine/scene/Object.h"
#include "garage/CardDetail.h"
#include "garage/EmojiItemUI.h"
#include "garage/PartItem.h"
#include "garage/PartSlotItem.h"
#include "garage/PartSummaryItem.h"
#include "garage/PartWidget.h"
#include "garage/PopupCardDetails.h"
#include "garage/SkinItemUI.h"
#include "garage/SmokeItemUI.h"
#include "model/MetaGame.h"
#include "model/PartDefinition.h"
#include "model/PartsConfig.h"
#include "profile/GamePlayer.h"
#include "profile/ProfileCardOwner.h"
#include "shop/PopupNotEnoughHC.h"
#include "shop/ShopUI.h"
#include "ui/LHelp.h"
#include "ui/PaginationHelper.h"
#include "ui/PopupSimpleMessage.h"
#include "ui/TimeIconController.h"
#include "ui/ToastSystem.h"
#include "ui/ViewRefs.h"
#include "ui/WidgetLinks.h"
#include "ui/pages/HSnapSwiping.h"

#include <algorithm>

namespace {

/// The incompatible list stops here: it only tells a player without fitting parts what they have.
constexpr size_t MaxIncompatible = 21;

using PartList = std::vector<std::shared_ptr<PartInstance>>;

// Gives the section its own copy of the list, so the caller's local vector may go away. An empty
// list is assigned too, which replaces the parts shown before.
void AssignList(const engine::Ref<PartSection>& section, const PartList& parts) {
    if (PartSection* list = section.Get()) list->Assign(std::make_shared<PartList>(parts));
}

/// The part's card belongs to the car whose details are open: its markers follow where the part is fitted.
void MarkItems(const engine::Ref<PartSection>& section) {
    // Walks the items the section holds now, so it has to run after AssignList. A slot number of 0
    // or more means the part is fitted on some car; -1 means it lies loose.
    PartSection* list = section.Get();
    if (!list) return;
    for (const engine::Ref<PartItem>& entry : list->items)
        if (PartItem* item = entry.Get()) {
            const std::shared_ptr<PartInstance> part = item->AssignedTo();
            ui::Show(item->Installed, part && part->Slot >= 0);
            ui::Show(item->Locked, false);
        }
}

} // namespace

// Redraws the Parts page from the profile. The player's parts that match the car's class are split
// into loose ones, ones on this car and ones on other cars; the slots, bonus sums and lists follow
// from that split. It runs in full or not at all: a missing card, player, config or meta data
// leaves the page as it was.
void PopupCardDetails::BindParts() {
    const std::shared_ptr<Card> card = AssignedTo();
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    const PartsConfig* config = Game::settings().PartsConfig.Get();
    if (!card || !player || !config || !Game::metaGame) return;
    const schema::MetaGame::Cards::Card& row = Game::metaGame->_Cards->GetCardSafe(card->type);
    ui::Show(PartWidget, false);
    for (const engine::Ref<PartSlotItem>& slot : PartSlots)
        if (PartSlotItem* alive = slot.Get(); alive && alive->Item) {
            // The loop below touches only slots that have a part, so without this a slot emptied
            // since the last bind would go on showing its old part.
            alive->Item->CleanAssignment();
            alive->Item->SetAssignedTo(nullptr);
        }

    PartList available, elsewhere, fitted;
    for (const std::shared_ptr<PartInstance>& part : player->Parts) {
        const PartDefinition* definition = part ? part->GetDefinition(*config) : nullptr;
        // Parts of another class are left out of all three groups, and so out of the bonuses as
        // well. They can only turn up in the incompatible list further down.
        if (!definition || !definition->MatchesType(row.Type)) continue;
        // The slot is tested before the car because Car says something only while a part is
        // fitted: taking a part off sets Slot to -1 and leaves Car as it was.
        if (part->Slot < 0) {
            available.push_back(part);
        } else if (part->Car == card->type) {
            fitted.push_back(part);
            if (PartSlots.empty()) continue;
            // A stored slot beyond the views lands on the last one: with 4 views, slot 6 is drawn
            // in index 3. The empty test just above is needed because clamp would otherwise get an
            // upper bound of -1, below its lower one.
            const size_t slot = size_t(std::clamp<int>(part->Slot, 0, int(PartSlots.size()) - 1));
            if (PartSlotItem* view = PartSlots[slot].Get(); view && view->Item) {
                view->Item->Assign(part);
                ui::Show(view->Item->Installed, false);
                ui::Show(view->Item->Locked, false);
            }
        } else {
            elsewhere.push_back(part);
        }
    }
    // Summed once from the parts on this car and shared by the summary and the tags, so the two
    // cannot disagree.
    const auto lines = std::make_shared<std::vector<std::shared_ptr<PartSummaryItem::Line>>>(
        PartModifierSection::SumLines(fitted, *config));
    if (PartsSummarySection) PartsSummarySection->Assign(lines);
    if (PartsTagsSection) {
        PartsTagsSection->Assign(lines);
        // The Details page lists the bonuses among the traits only when the car carries parts.
        PartsTagsSection->GetObject().SetActive(!lines->empty());
    }
    Scrolling(lastScroll);

    // Turns the three-way result into the "comes before" test that the sort needs. The stable sort
    // leaves parts that compare equal in the player's own order.
    auto sorter = [config](const auto& a, const auto& b) { return PartInstance::Sorter(*a, *b, *config) < 0; };
    std::stable_sort(available.begin(), available.end(), sorter);
    std::stable_sort(elsewhere.begin(), elsewhere.end(), sorter);
    AssignList(PartsAvaiable, available);
    MarkItems(PartsAvaiable);
    ui::Show(AddNewPart, card->GetUnlockedSlotCount(*Game::metaGame) > 0);
    AssignList(PartsInstalled, elsewhere);
    MarkItems(PartsInstalled);
    ui::Show(PartsInstalledHeader, !elsewhere.empty());
    ui::Show(PartsInstalled, !elsewhere.empty());
    // Looks at loose parts alone, so this note can appear together with the list of parts fitted
    // on other cars.
    ui::Show(NoPartsGroup, available.empty());

    // Parts already on this car are not counted: a car wearing the player's only matching part
    // still gets the incompatible list.
    const bool nothingFits = available.empty() && elsewhere.empty();
    PartList incompatible;
    if (nothingFits)
        for (const std::shared_ptr<PartInstance>& part : player->Parts) {
            const PartDefinition* definition = part ? part->GetDefinition(*config) : nullptr;
            if (definition && !definition->MatchesType(row.Type) && incompatible.size() < MaxIncompatible)
                incompatible.push_back(part);
        }
    ui::Show(PartsIncompatibleHeader, nothingFits && !incompatible.empty());
    ui::Show(PartsIncompatible, nothingFits && !incompatible.empty());
    // The list is refilled only when it can be shown. Otherwise it keeps its old parts, hidden by
    // the two lines above.
    if (nothingFits) {
        AssignList(PartsIncompatible, incompatible);
        MarkItems(PartsIncompatible);
    }

    bool tookOff = false;
    for (size_t index = 0; index < PartSlots.size(); ++index) {
        PartSlotItem* slot = PartSlots[index].Get();
        if (!slot) continue;
        // A slot with no level of its own, or level 0, does not exist for this car and is hidden.
        // With levels 3, 6 and 0 on a level 4 card, the first slot is open, the second says it
        // unlocks at 6 and the third is gone.
        const int64_t opensAt = index < row._PartSlotLevel.size() ? row._PartSlotLevel[index] : 0;
        if (opensAt <= 0) {
            slot->GetObject().SetActive(false);
            continue;
        }
        slot->GetObject().SetActive(true);
        if (card->level >= opensAt) {
            slot->Assign(std::string());
            continue;
        }
        slot->Assign(ui::LocalizedFormat("PUNLOCKS", std::to_string(opensAt)));
        // A level taken away (the debug button) closes the slot again: its part comes off.
        if (PartItem* item = slot->Item.Get(); item && item->AssignedTo()) {
            item->AssignedTo()->Slot = -1;
            item->CleanAssignment();
            item->SetAssignedTo(nullptr);
            tookOff = true;
        }
    }
    if (PaginationHelper* tabs = PageHelper.Get()) {
        tabs->Setup();
        for (const engine::Ref<PaginationPageUI>& tab : tabs->items)
            if (PaginationPageUI* alive = tab.Get()) alive->HSnapSwiping = Swiping;
    }
    // The sums and lists above were built while the part was still fitted, so the profile change
    // is announced and the card is bound again.
    if (tookOff) {
        ui::MPBehaviour<>::NotifyChange(player);
        ReAssign();
    }
}

// Chooses the one action for the selected part. OnPartsAction takes the same decisions again when
// the button is pressed, so a change to the cases here has to be made there too. Full slots are
// not shown here: the player learns of them by a toast on pressing.
void PopupCardDetails::UpdatePartButtons() {
    ui::Show(CardBuyHC, false);
    ui::Show(CardBuySC, false);
    ui::Show(CardBuySpecialDeal, false);
    ui::Show(ButtonApplyToAll, false);
    const std::shared_ptr<Card> card = AssignedTo();
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    const PartsConfig* config = Game::settings().PartsConfig.Get();
    ::PartWidget* widget = PartWidget.Get();
    // A hidden widget may still name the part it last showed, so only a visible one counts as a
    // selection. Without a selection the info buttons take the place of the actions.
    const std::shared_ptr<PartInstance> part = widget && widget->IsShown() ? widget->AssignedTo() : nullptr;
    if (!part || !card || !player || !config || !Game::metaGame) {
        ui::Show(PartsAction, false);
        ui::Show(PartsGemAction, false);
        ui::Show(PartsInfoButtons, true);
        return;
    }
    ui::Show(PartsInfoButtons, false);
    const PartDefinition* definition = part->GetDefinition(*config);
    const bool fits = definition && definition->MatchesType(Game::metaGame->_Cards->GetCardSafe(card->type).Type);
    const std::string fee = LHelp::FormatCurrency(config->UninstallGems);
    // This and gemAction each show their own button and hide the other, so the two never stand
    // side by side. Only the gem button carries the fee.
    auto action = [&](const char* key) {
        ui::Show(PartsAction, true);
        ui::Show(PartsGemAction, false);
        ui::SetText(PartsActionText, ui::Localized(key));
    };
    auto gemAction = [&](const char* key) {
        ui::Show(PartsAction, false);
        ui::Show(PartsGemAction, true);
        ui::SetText(PartsGemActionText, ui::Localized(key));
        ui::SetText(PartsGemsActionGems, fee);
    };
    if (part->Slot < 0) {
        // A part that does not fit the car's class gets no action, not even a replace.
        if (!fits) {
            ui::Show(PartsAction, false);
            ui::Show(PartsGemAction, false);
            return;
        }
        const PartList fitted = card->GetInstalledParts(ProfileCardOwner(player));
        // A car takes one part of each definition type. A second one of that type replaces the
        // first for the uninstall fee, even when other slots are free.
        const bool sameKind = std::ranges::any_of(
            fitted, [&](const auto& other) { return other->GetDefinitionType() == part->GetDefinitionType(); });
        if (sameKind)
            gemAction("PREPLACE");
        else
            action("PINSTALL");
    } else if (part->Car != card->type) {
        action("GOTOCAR");
    } else {
        gemAction("PREMOVE");
    }
}

// Carries out the action UpdatePartButtons offered, testing everything afresh because the profile
// may have changed since the button was drawn. A change to the profile runs on to the shared
// ending; refusals and the jump to another car return early.
void PopupCardDetails::OnPartsAction() {
    const std::shared_ptr<Card> card = AssignedTo();
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    const PartsConfig* config = Game::settings().PartsConfig.Get();
    ::PartWidget* widget = PartWidget.Get();
    const std::shared_ptr<PartInstance> part = widget ? widget->AssignedTo() : nullptr;
    if (!part || !card || !player || !config || !Game::metaGame) return;
    // The part must still be the player's: a fused part's widget may still name it.
    if (std::ranges::find(player->Parts, part) == player->Parts.end()) return;
    const PartDefinition* definition = part->GetDefinition(*config);
    const bool fits = definition && definition->MatchesType(Game::metaGame->_Cards->GetCardSafe(card->type).Type);
    if (part->Slot < 0) {
        if (!fits) return;
        const PartList fitted = card->GetInstalledParts(ProfileCardOwner(player));
        std::shared_ptr<PartInstance> same;
        for (const std::shared_ptr<PartInstance>& other : fitted)
            if (other->GetDefinitionType() == part->GetDefinitionType()) same = other;
        if (same) {
            // The balance is tested before any part is touched, so a refusal leaves both parts
            // where they were.
            if (player->HardCurrency < config->UninstallGems) {
                ClosePopups();
                PopupNotEnoughHC::Open();
                return;
            }
            player->HardCurrency -= config->UninstallGems;
            // The new part takes over the old one's car and slot before the old one is released;
            // the other way round the slot number would be lost. A part in slot 2 ends at -1 and
            // the new one at 2.
            part->Car = same->Car;
            part->Slot = same->Slot;
            same->Slot = -1;
        } else {
            // Counts open slots by the card's level, while the search below looks for a free
            // index. With fewer parts fitted than slots open, the lowest free index cannot exceed
            // the number fitted: one part in slot 0 and two open slots give index 1.
            if (int(fitted.size()) >= card->GetUnlockedSlotCount(*Game::metaGame)) {
                ToastSystem::Show(ui::Localized("PALLSLOTSFULL"));
                return;
            }
            std::vector<int> free;
            for (int slot = 0; slot < int(PartSlots.size()); ++slot)
                if (std::ranges::none_of(fitted, [slot](const auto& other) { return other->Slot == slot; }))
                    free.push_back(slot);
            if (free.empty()) {
                ToastSystem::Show(ui::Localized("PALLSLOTSFULL"));
                return;
            }
            part->Car = card->type;
            part->Slot = free.front();
        }
    } else if (part->Car != card->type) {
        // Only moves the popup to the car that has the part. The profile does not change, so
        // nobody is notified.
        Assign(player->GetOwnedOrCollectingOrNewCard(part->Car));
        UpdateSkins(true, Parts);
        return;
    } else {
        if (player->HardCurrency < config->UninstallGems) {
            ClosePopups();
            PopupNotEnoughHC::Open();
            return;
        }
        player->HardCurrency -= config->UninstallGems;
        // Car keeps its old value; a negative slot alone marks the part as loose.
        part->Slot = -1;
    }
    ui::MPBehaviour<>::NotifyChange(player);
    ReAssign();
    UpdateSkins(true, Parts);
}

// Leads a player short of parts to the shop. The card is read before the popups close and is
// captured, so the callback can bring the same car back. A press on the shop button leaves the
// details closed; dismissing the message reopens them on the Parts page.
void PopupCardDetails::OnAdd() {
    const std::shared_ptr<Card> card = AssignedTo();
    ClosePopups();
    engine::Ref<PopupCardDetails> self(this);
    ui::Singleton<PopupSimpleMessage>::DoIfNotNull([&](PopupSimpleMessage& message) {
        auto reopen = [self, card](bool pressed) {
            PopupCardDetails* details = self.Get();
            if (pressed || !details || !card) return;
            details->Assign(card);
            details->popup.Show();
            details->DetailParts();
        };
        message.Assign(std::make_shared<SimpleMessage>(ui::Localized("CARPARTS"), ui::Localized("PGETMOREPARTS"),
                                                       ui::Localized("GOTOSHOP"), ShopUI::ShowParts, reopen));
        message.popup.Show();
    });
}
