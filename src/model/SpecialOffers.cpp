/*
 * Keeps one timed special offer on the player's profile and chooses what it gives.
 * UpdateSpecialOffers drives it: it removes an expired offer, waits out the pause and then stores
 * a new reward from GetReward. GetReward gathers candidates of the kinds the player can still use
 * and draws one by weight. CurrentSpeciealOfferTime serves both phases: it is the end of the offer
 * while one is there, and the earliest time for the next one while there is none.
 */
#include "model/SpecialOffers.h"
#include "engine/base/Contains.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "core/SettingsAsset.h"
#include "engine/math/Random.h"
#include "engine/reflect/Reflect.h"
#include "model/Card.h"
#include "model/SkinData.h"
#include "model/TrophyHuntReward.h"
#include "profile/GamePlayer.h"
#include "profile/ProfileCardOwner.h"
#include "ui/LHelp.h"
#include "ui/MPBehaviour.h"

#include <boost/describe/enum_to_string.hpp>

#include <algorithm>

RECORD(IntPair, FIELDS(x, y));
RECORD(SpecialOffer, FIELDS(league, skinRarity, skinChance, smokeChance, emojiChance, plateChance, magnetSeconds,
                            magnetChance, doubleSeconds, doubleChance, specialCar, specialCarCount, specialCarChance,
                            commonConversionChance, rareConversionChance));
RECORD(SpecialOffers, FIELDS(offers, allowedSkins, allowedPlates, allowedSmokes, allowedEmojis, SecondsForNextOffers,
                             SecondsUntilExpired, GemPriceEffects, GemPriceVanity, CommonConversion, RareConversion));

namespace {

const bool registered = [] {
    core::RegisterSettingsAsset<SpecialOffers>();
    return true;
}();

using schema::MetaGame;

// One possible reward. The weight counts relative to the other candidates' weights, so the chances
// in a row need not add up to 1.
struct Candidate {
    float weight = 0.0f;
    std::shared_ptr<TrophyHuntReward> reward;
};

// The list must hold something, as an element is read in any case; the callers test for that
// first.
template <class T>
const T& PickUniformly(const std::vector<T>& items) {
    return items[size_t(engine::Random::Range(0, int32_t(items.size())))];
}

/// One of the names, picked uniformly, as a reward; none when there are none.
template <class Field>
void AddNamed(std::vector<Candidate>& candidates, const std::vector<std::string>& names, float weight, Field field) {
    // However many names are left, they make one candidate, so a long list does not raise the
    // chance of its kind.
    if (names.empty()) return;
    auto reward = std::make_shared<TrophyHuntReward>();
    // The field pointer says which text of the reward is set; get() is needed because shared_ptr
    // has no ->* of its own.
    reward.get()->*field = PickUniformly(names);
    candidates.push_back({weight, reward});
}

bool EffectRuns(const GamePlayer& player, SpecialEffect::Type type) {
    return LHelp::GetTimeLeft(player.GetSpecialEffectEnd(type)) > 0;
}

/// Give up cards of an owned car of the source rarity for cards of a car of the target rarity that can use them.
void AddConversion(std::vector<Candidate>& candidates, GamePlayer& player, const MetaGame& table, float weight,
                   const IntPair& conversion, MetaGame::Rarity source, MetaGame::Rarity target) {
    if (weight <= 0.0f) return;
    // Built from shared_from_this, so the player must already be held by a shared pointer.
    ProfileCardOwner owner(player.shared_from_this());
    // Car 0 doubles as "no car": the first car is common, so it is never a target anyway.
    const MetaGame::ECard wanted = table.GetRandomECard(owner.CurrentLeague(), target, true, &owner);
    std::vector<MetaGame::ECard> sources;
    // A source must hold enough cards to pay for the trade: with, say, x = 50 and y = 5, a car
    // with 49 cards is left out, and one with 50 can be traded for 5 cards of the wanted car.
    // Nothing is taken from the player here.
    for (const auto& card : player.OwnedCards)
        if (card && card->GetCardRarity(table) == source && card->count >= conversion.x) sources.push_back(card->type);
    if (sources.empty()) return;
    const MetaGame::ECard given = PickUniformly(sources);
    if (wanted == MetaGame::ECard(0) || wanted == MetaGame::COMINGSOON || given == MetaGame::COMINGSOON) return;
    auto reward = std::make_shared<TrophyHuntReward>();
    reward->ConversionCard = given;
    reward->ConversionCount = conversion.x;
    reward->Card = wanted;
    reward->CardCount = conversion.y;
    candidates.push_back({weight, reward});
}

std::shared_ptr<TrophyHuntReward> WeightedPick(const std::vector<Candidate>& candidates) {
    float sum = 0.0f;
    for (const Candidate& candidate : candidates)
        sum += candidate.weight;
    // With weights 1 and 3 the sum is 4; a draw of 2.5 passes the first candidate, shrinks to 1.5
    // and falls to the second.
    float draw = engine::Random::Range(0.0f, sum);
    for (const Candidate& candidate : candidates) {
        if (draw <= candidate.weight) return candidate.reward;
        draw -= candidate.weight;
    }
    // Reached with an empty list, or when rounding leaves the draw just above the last weight;
    // UpdateSpecialOffers then tries again later.
    return nullptr;
}

} // namespace

std::string SpecialOffer::ToString() const {
    return boost::describe::enum_to_string(league, "?");
}

std::shared_ptr<TrophyHuntReward> SpecialOffers::GetReward(GamePlayer& player, MetaGame::League league,
                                                           const GameSettings& settings, const MetaGame& table) const {
    // A row counts for exactly its own league; a league without one gets no offer.
    const auto row = std::find_if(offers.begin(), offers.end(),
                                  [league](const auto& offer) { return offer && offer->league == league; });
    if (row == offers.end()) return nullptr;
    const SpecialOffer& offer = **row;
    std::vector<Candidate> candidates;

    // Each list gathers what the settings allow and the player does not have yet; one that stays
    // empty adds no candidate.
    std::vector<std::string> smokes, emojis, skins, plates;
    for (const auto& smoke : settings.Smokes())
        if (!engine::Contains(player.Smokes, smoke->SmokeName) && engine::Contains(allowedSmokes, smoke->SmokeName))
            smokes.push_back(smoke->SmokeName);
    AddNamed(candidates, smokes, offer.smokeChance, &TrophyHuntReward::Smoke);
    for (const auto& emoji : settings.emojis)
        if (emoji && !engine::Contains(player.Emojis, emoji->EmojiName) &&
            engine::Contains(allowedEmojis, emoji->EmojiName))
            emojis.push_back(emoji->EmojiName);
    AddNamed(candidates, emojis, offer.emojiChance, &TrophyHuntReward::Emoji);
    // A skin must also belong to a car of the row's skin rarity.
    for (const auto& skin : settings.Skins())
        if (!engine::Contains(player.Skins, skin->SkinName) &&
            table._Cards->GetCardSafe(skin->ForCar).Rarity == offer.skinRarity &&
            engine::Contains(allowedSkins, skin->SkinName))
            skins.push_back(skin->SkinName);
    AddNamed(candidates, skins, offer.skinChance, &TrophyHuntReward::Skin);
    // Plates still waiting to be unlocked count as owned, so they are not offered again.
    for (const std::string& plate : allowedPlates)
        if (!engine::Contains(player.UnlockedPlates, plate) && !engine::Contains(player.ToUnlockPlates, plate))
            plates.push_back(plate);
    AddNamed(candidates, plates, offer.plateChance, &TrophyHuntReward::Plate);

    // A running effect is not offered again; the remaining candidates then share its chance.
    if (offer.magnetChance > 0.0f && !EffectRuns(player, SpecialEffect::MAGNET)) {
        auto magnet = std::make_shared<TrophyHuntReward>();
        magnet->MagnetSeconds = offer.magnetSeconds;
        candidates.push_back({offer.magnetChance, magnet});
    }
    if (offer.doubleChance > 0.0f && !EffectRuns(player, SpecialEffect::DOUBLING)) {
        auto doubling = std::make_shared<TrophyHuntReward>();
        doubling->DoubleSeconds = offer.doubleSeconds;
        candidates.push_back({offer.doubleChance, doubling});
    }
    if (offer.specialCarChance > 0.0f && !offer.specialCar.empty()) {
        const MetaGame::ECard car = PickUniformly(offer.specialCar);
        ProfileCardOwner owner(player.shared_from_this());
        // The car is drawn before this test, so a car that needs no more cards drops the
        // candidate; no other car of the list is tried.
        if (owner.OwnedOrCollectingOrNewCard(car)->CardsToMax(table, owner) > 0) {
            auto cards = std::make_shared<TrophyHuntReward>();
            cards->Card = car;
            cards->CardCount = offer.specialCarCount;
            candidates.push_back({offer.specialCarChance, cards});
        }
    }
    AddConversion(candidates, player, table, offer.commonConversionChance, CommonConversion, MetaGame::Tier1,
                  MetaGame::Tier2);
    AddConversion(candidates, player, table, offer.rareConversionChance, RareConversion, MetaGame::Tier2,
                  MetaGame::Tier3);

    if (candidates.empty()) return nullptr;
    return WeightedPick(candidates);
}

void SpecialOffers::UpdateSpecialOffers(GamePlayer& player) const {
    bool changed = false;
    if (!player.CurrentSpecialOffers.empty() && LHelp::GetTimeLeft(player.CurrentSpeciealOfferTime) <= 0) {
        RemoveAndWaitNext(player);
        changed = true;
    }
    const engine::Date now = GamePlayer::Now(true);
    // 0 stands for a time not yet set. Setting it to now leaves no pause ahead of the first offer.
    if (player.CurrentSpeciealOfferTime == 0) {
        player.CurrentSpeciealOfferTime = now.ToBinary();
        changed = true;
    }
    // A removal above has moved the time ahead by the pause, so the next offer normally waits for
    // a later call.
    if (player.CurrentSpecialOffers.empty() && LHelp::GetTimeLeft(player.CurrentSpeciealOfferTime) <= 0) {
        std::shared_ptr<TrophyHuntReward> reward;
        if (const std::shared_ptr<MetaGame>& table = Game::metaGame) {
            ProfileCardOwner owner(player.shared_from_this());
            reward = GetReward(player, owner.CurrentLeague(), Game::settings(), *table);
        }
        if (reward) {
            player.CurrentSpecialOffers = {reward};
            player.CurrentSpecialOfferLength = engine::Random::Range(SecondsUntilExpired.x, SecondsUntilExpired.y);
            player.CurrentSpeciealOfferTime = now.AddSeconds(player.CurrentSpecialOfferLength).ToBinary();
        } else {
            // Without a table, a row for the league or a fitting reward, the list stays empty and
            // the draw is repeated after RetrySeconds rather than at each call.
            player.CurrentSpeciealOfferTime = now.AddSeconds(RetrySeconds).ToBinary();
        }
        changed = true;
    }
    if (changed) ui::MPBehaviour<GamePlayer>::NotifyChange(player.shared_from_this());
}

// Sends no change notice itself; UpdateSpecialOffers sends one for the whole update.
void SpecialOffers::RemoveAndWaitNext(GamePlayer& player) const {
    player.CurrentSpecialOffers.clear();
    const int32_t pause = engine::Random::Range(SecondsForNextOffers.x, SecondsForNextOffers.y);
    player.CurrentSpeciealOfferTime = GamePlayer::Now(true).AddSeconds(pause).ToBinary();
}
