// The shop page's special deals: which deals are on offer today and which cards show them.
#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/base/Contains.h"
#include "engine/base/Log.h"
#include "engine/canvas/RectTransform.h"
#include "engine/scene/Object.h"
#include "model/SeasonData.h"
#include "model/SpecialDealData.h"
#include "model/SpecialDealLog.h"
#include "model/SpecialDealState.h"
#include "profile/GamePlayer.h"
#include "profile/LowImportantData.h"
#include "shop/ShopUI.h"
#include "shop/SpecialDealUI.h"
#include "ui/LHelp.h"
#include "ui/ViewRefs.h"

#include <algorithm>
#include <cstdlib>

namespace {

using DealList = std::vector<std::shared_ptr<SpecialDealData>>;

/// Keeps the rotating pick apart from the plain day number, as shipped saves expect.
constexpr int64_t RotationOffset = 12345;

// The hide list is matched against the record id, which is worked out for the player, and not
// against the deal's plain id.
bool Hidden(const SpecialDealData& deal, const GamePlayer& player) {
    return engine::Contains(Game::HideSpecialDeals, deal.GetRecordID(player));
}

// The lower league is included and the upper one is not: a deal from 2 to 4 is on offer in leagues
// 2 and 3.
bool InLeague(const SpecialDealData& deal, schema::MetaGame::League league) {
    return deal.minLeague <= league && league < deal.maxLeague;
}

/// A season deal is offered in a season the player's season deal level belongs to, while the season runs, or
/// while a purchase of it still waits for its pack.
bool SeasonAllows(const SpecialDealData& deal, const GamePlayer& player) {
    if (!deal.season) return true;
    const std::shared_ptr<SeasonData>& season = player.ActiveSeason;
    // The level has to match even for a purchase in progress; that purchase lifts just the tests
    // of the end time and the season id below.
    if (deal.seasonLevel != player.SeasonSDLevel || !season) return false;
    if (deal.HasProcessingPurchase(&player)) return true;
    return LHelp::GetTimeLeft(season->EndTime) > 0 && player.SeasonSDAvail == season->ID;
}

// Compares ids rather than pointers, and accepts null so that a failed lookup can be passed
// straight in.
void AddOnce(DealList& shown, const std::shared_ptr<SpecialDealData>& deal) {
    if (!deal) return;
    if (std::ranges::none_of(shown, [&](const auto& other) { return other && other->id == deal->id; }))
        shown.push_back(deal);
}

// A debug value packs day, hour and minute into decimal places: day 45 at 14:07 gives 451407.
// Otherwise the number changes once a day.
int64_t RotationDay(engine::Date now) {
    // Debug builds turn the rotation every minute, so that a tester sees it move.
    if (Game::isDebugBuild()) return int64_t(now.DayOfYear()) * 10000 + int64_t(now.Hour()) * 100 + now.Minute();
    return now.DayOfYear();
}

// The log is a side matter: a failure is reported and swallowed, so the page is still built. The
// statistics are saved only when the update reports a change.
void LogImpression(const std::string& id, const GamePlayer& player) {
    try {
        const std::shared_ptr<LowImportantData>& statistics = Game::lowImportantData;
        if (statistics && statistics->SDLogs && statistics->SDLogs->Update(id, player, false)) statistics->Save();
    } catch (const std::exception& error) {
        engine::Log::Error("shop", "The impression log of deal {} failed: {}", id, error.what());
    }
}

} // namespace

// The same account on the same day gets the same entry as long as the list keeps its length. Day
// 45, hash -7 and four entries give 45 + 7 + 12345 = 12397, which leaves index 1. An empty list
// also gives 0, so callers must check for that before indexing.
size_t ShopUI::RotatingIndex(int64_t day, int32_t accountHash, size_t count) {
    if (count == 0) return 0;
    // In 64 bits: the largest hashes would leave the 32-bit range and address no entry.
    const int64_t value = day + std::llabs(int64_t(accountHash)) + RotationOffset;
    return size_t(value % int64_t(count));
}

// Weighs the deals that open in the player's own league against the others by weaving copies in
// from the end. Others [A, B] with S become [A, B, S] and then [A, S, B, S], so S takes half of
// the days. The copy count is fixed before the list grows, so each further deal gets equally many;
// with no others each goes in once.
ShopUI::DealList ShopUI::RotationList(DealList others, const DealList& same) {
    const size_t copies = std::max<size_t>(1, others.size());
    for (const std::shared_ptr<SpecialDealData>& deal : same) {
        for (size_t copy = 0; copy < copies; ++copy) {
            const size_t back = 2 * copy;
            const size_t at = others.size() > back ? others.size() - back : 0;
            others.insert(others.begin() + std::ptrdiff_t(at), deal);
        }
    }
    return others;
}

ShopUI::DealList ShopUI::SelectDeals(GamePlayer& player, const DealList& deals,
                                     const std::vector<engine::Ref<SpecialDealUI>>& cards,
                                     const std::string& boughtRotating) {
    DealList shown;
    if (!Game::SpecialDeals) return shown;
    // The marks are worked out afresh below, so those of the previous selection have to go first.
    for (const engine::Ref<SpecialDealUI>& card : cards)
        if (card) card->FeaturedAtTop = false;
    const schema::MetaGame::League league = player.League();
    DealList others, same;
    for (const std::shared_ptr<SpecialDealData>& deal : deals) {
        if (!deal || Hidden(*deal, player)) continue;
        if (!SpecialDealUI::CanBuy(*deal, true) || !SeasonAllows(*deal, player)) continue;
        // The first matching branch decides: a league offer, then a featured deal, then the
        // rotation. The rotation takes only deals without a store id and checks the lower league
        // alone, so a deal past its upper league can still come up in it.
        if (InLeague(*deal, league) && deal->leagueOffer) {
            shown.push_back(deal);
        } else if (InLeague(*deal, league) && deal->FeaturedAtTop) {
            // Only the first card that supports the deal is raised to the top; ShopUI::Assign
            // reads the mark when it orders the page.
            for (const engine::Ref<SpecialDealUI>& card : cards) {
                if (!card || !engine::Contains(card->SupportedDeals, deal->id)) continue;
                card->FeaturedAtTop = true;
                break;
            }
            shown.push_back(deal);
        } else if (deal->rotating && league >= deal->minLeague && deal->IAPId.empty()) {
            (league == deal->minLeague ? same : others).push_back(deal);
        }
    }

    if (!others.empty() || !same.empty()) {
        const DealList rotation = RotationList(std::move(others), same);
        if (Game::isDebugBuild()) {
            std::string ids;
            for (const auto& deal : rotation)
                ids += deal->id + ",";
            engine::Log::Info("shop", "Rotating: {}", ids);
        }
        const int32_t hash = LHelp::StringToHash(std::string_view(player.CloudKitID));
        const std::shared_ptr<SpecialDealData>& pick =
            rotation[RotatingIndex(RotationDay(GamePlayer::Now(true)), hash, rotation.size())];
        // Once a rotating deal has been bought, a different pick is held back, unless the bought
        // one is among the pick's sub-deals.
        const bool otherBought =
            !boughtRotating.empty() && boughtRotating != pick->id && !engine::Contains(pick->subDeals, boughtRotating);
        if (!otherBought) {
            shown.push_back(pick);
            LogImpression(pick->id, player);
        }
    }

    // Purchases not yet processed keep their deal on the page even if it is no longer on offer.
    // The record's id is cut at the first dash, so "abc-2" looks up "abc"; an id without a dash is
    // used whole.
    for (const std::shared_ptr<SpecialDealState>& state : player.BoughtSpecialDeals) {
        if (!state || state->processed) continue;
        const std::string id = state->id.substr(0, state->id.find('-'));
        AddOnce(shown, SpecialDealData::GetParent(deals, SpecialDealData::GetByName(deals, id)));
    }
    return shown;
}

void ShopUI::AssignSpecialDeals(GamePlayer& player) {
    const DealList shown = SelectDeals(player, Game::settings().SpecialDeals(), specialDealInternal, boughtRotating);
    const GameSettings& settings = Game::settings();
    const bool sold = !shown.empty() && (!settings.CNVersion || settings.CNVersionWithIAP);
    std::vector<std::pair<SpecialDealUI*, std::shared_ptr<SpecialDealData>>> assigned;
    if (sold) {
        for (const std::shared_ptr<SpecialDealData>& deal : shown) {
            // Tested again because deals added for unprocessed purchases have not been through
            // this check.
            if (Hidden(*deal, player)) continue;
            for (const engine::Ref<SpecialDealUI>& card : specialDealInternal) {
                if (!card || !engine::Contains(card->SupportedDeals, deal->id)) continue;
                // A card that supports several shown deals ends with the last of them.
                std::erase_if(assigned, [&](const auto& entry) { return entry.first == card.Get(); });
                assigned.emplace_back(card.Get(), deal);
            }
        }
    }
    // Cards that stay on are not switched off first, so that their give-out routines keep their time.
    for (const engine::Ref<SpecialDealUI>& card : specialDealInternal) {
        const bool on = std::ranges::any_of(assigned, [&](const auto& entry) { return entry.first == card.Get(); });
        if (!on) ui::Show(card, false);
    }
    for (const auto& [card, deal] : assigned) {
        card->GetObject().SetActive(true);
        card->Assign(deal);
    }
    // Goes by which cards are active, so it has to come after the cards have been switched on and
    // off.
    ui::Show(specialSection, AnySpecialDealActive());
}

SpecialDealUI* ShopUI::specialSectionInternal() const {
    for (const engine::Ref<SpecialDealUI>& card : specialDealInternal)
        if (card && card->GetObject().ActiveSelf()) return card.Get();
    return nullptr;
}

// Tells whether an active card could show the deal, not whether it is the one shown: a card
// supporting several deals answers for each of them.
bool ShopUI::SpecialDealVisible(const std::string& id) const {
    return std::ranges::any_of(specialDealInternal, [&](const engine::Ref<SpecialDealUI>& card) {
        return card && card->GetObject().ActiveSelf() && engine::Contains(card->SupportedDeals, id);
    });
}

// Takes the first active card, in card order and not in the order of ids, that supports one of
// them; failing that the first active card, and failing that the section itself.
void ShopUI::ScrollToSpecialDeal(const std::vector<std::string>& ids, float scrollTime) {
    SpecialDealUI* target = nullptr;
    for (const engine::Ref<SpecialDealUI>& card : specialDealInternal) {
        if (!card || !card->GetObject().ActiveSelf()) continue;
        if (std::ranges::any_of(ids,
                                [&](const std::string& id) { return engine::Contains(card->SupportedDeals, id); })) {
            target = card.Get();
            break;
        }
    }
    if (!target) target = specialSectionInternal();
    if (target) {
        ScrollToCo(engine::Ref<engine::RectTransform>(target->GetObject().GetComponent<engine::RectTransform>()),
                   scrollTime);
        return;
    }
    ScrollToCo(specialSection, scrollTime);
}
