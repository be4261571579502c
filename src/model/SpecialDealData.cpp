/*
 * Answers questions about the shop's special deals: which rewards a deal holds, which deal shows
 * it, which poster belongs to it and under which record id a purchase is kept. The name lists for
 * plates, emojis, smokes and skins share one filter, and the Has methods search those lists.
 * GetRecordID builds ids that HasProcessingPurchase takes apart again, so the two must agree on
 * the "-" separator.
 */
#include "model/SpecialDealData.h"
#include "engine/base/Contains.h"

#include "core/SettingsAsset.h"
#include "engine/reflect/Reflect.h"
#include "model/SpecialDealState.h"
#include "model/SpecialReward.h"
#include "profile/GamePlayer.h"
#include "ui/TextKeyField.h"

#include <algorithm>

RECORD(SpecialDealData, FIELDS(id, IAPId, limitText, descriptionText, titleText, value, minLeague, maxLeague, rotating,
                               FeaturedAtTop, leagueOffer, unlimited, resetsAfter, resetsAfterDays, givesChest, chest,
                               gems, gemsPerFriend, coins, rewards, random, conditionDeal, subDeals, season,
                               seasonLevel, OPTIONAL(Alternative), AlternativeABGroup));
RECORD(PosterConfig, FIELDS(deal, sprite));

namespace {

// Runs during static initialisation, so the asset class is registered without a call from
// elsewhere.
const bool registered = [] {
    core::RegisterSettingsAsset<SpecialDealData>();
    return true;
}();

// Collects one text field of the rewards, chosen by pick. A reward that leaves the field empty is
// skipped; order and duplicates are kept.
template <class Pick>
std::vector<std::string> Names(const std::vector<std::shared_ptr<SpecialReward>>& rewards, Pick pick) {
    std::vector<std::string> names;
    for (const auto& reward : rewards)
        if (reward && !pick(*reward).empty()) names.push_back(pick(*reward));
    return names;
}

} // namespace

std::string SpecialDealData::GetRecordID(const GamePlayer& player) const {
    // The season goes first: a deal marked both season and unlimited carries only the season
    // number. With id "gold" and SeasonSDAvail 12 the record id is "gold-12".
    if (season) return id + "-" + std::to_string(player.SeasonSDAvail);
    if (unlimited) return id + "-" + std::to_string(player.UnlimitedSDCounter);
    return id;
}

bool SpecialDealData::HasProcessingPurchase(const GamePlayer* player) const {
    if (!player) return false;
    return std::any_of(player->BoughtSpecialDeals.begin(), player->BoughtSpecialDeals.end(), [this](const auto& state) {
        if (!state || state->processed) return false;
        // Compares the part before the first "-": "gold-12" matches the deal "gold", and an id
        // without "-" is compared whole.
        return std::string_view(state->id).substr(0, state->id.find('-')) == id;
    });
}

std::vector<std::string> SpecialDealData::Plates() const {
    return Names(rewards, [](const SpecialReward& reward) -> const std::string& { return reward.plate; });
}
std::vector<std::string> SpecialDealData::Emojis() const {
    return Names(rewards, [](const SpecialReward& reward) -> const std::string& { return reward.emoji; });
}
std::vector<std::string> SpecialDealData::Smokes() const {
    return Names(rewards, [](const SpecialReward& reward) -> const std::string& { return reward.smoke; });
}
std::vector<std::string> SpecialDealData::Skins() const {
    return Names(rewards, [](const SpecialReward& reward) -> const std::string& { return reward.skin; });
}

// The entries are the deal's own reward objects, not copies, so a change to one changes the deal.
std::vector<std::shared_ptr<SpecialReward>> SpecialDealData::Cards() const {
    std::vector<std::shared_ptr<SpecialReward>> cards;
    for (const auto& reward : rewards)
        if (reward && reward->carCount > 0) cards.push_back(reward);
    return cards;
}

bool SpecialDealData::HasSkin(const std::string& name) const {
    return engine::Contains(Skins(), name);
}
bool SpecialDealData::HasSmoke(const std::string& name) const {
    return engine::Contains(Smokes(), name);
}
bool SpecialDealData::HasEmoji(const std::string& name) const {
    return engine::Contains(Emojis(), name);
}

std::shared_ptr<SpecialDealData> SpecialDealData::GetByName(const std::vector<std::shared_ptr<SpecialDealData>>& deals,
                                                            const std::string& id) {
    for (const auto& deal : deals)
        if (deal && deal->id == id) return deal;
    return nullptr;
}

std::shared_ptr<SpecialDealData> SpecialDealData::GetParent(const std::vector<std::shared_ptr<SpecialDealData>>& deals,
                                                            const std::shared_ptr<SpecialDealData>& deal) {
    if (!deal) return deal;
    // Climbs one level: a parent that is itself shown inside another deal is returned as it is.
    for (const auto& candidate : deals)
        if (candidate && engine::Contains(candidate->subDeals, deal->id)) return candidate;
    return deal;
}

std::string PosterConfig::GetSprite(const std::vector<std::shared_ptr<PosterConfig>>& posters, const std::string& id) {
    for (const auto& poster : posters)
        if (poster && engine::Contains(poster->deal, id)) return poster->sprite;
    return "";
}
