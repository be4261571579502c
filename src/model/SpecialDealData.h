#pragma once

#include "engine/assets/Asset.h"
#include "model/MetaGame.h"
#include "ui/Localization.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class GamePlayer;
class SpecialReward;

/// One special deal of the shop: what it gives, to whom and how often. Each deal is a settings asset of its own
/// under "settings/deals/"; the settings list them in `specialDeals` and serve the list in use as `SpecialDeals()`.
class SpecialDealData {
public:
    /// Deal id. A record id is the id, optionally followed by "-" and a counter, so an id holds no "-".
    std::string id;
    /// Store product that sells the deal; empty for a free deal.
    std::string IAPId;
    /// Limit line: filled with the season's time left for a season deal, else with the league `maxLeague` + 1.
    schema::Localization::EKey limitText{};
    schema::Localization::EKey descriptionText{};
    schema::Localization::EKey titleText{};
    float value = 1.0f; ///< The value factor the card shows when above 1.
    /// Offered while `minLeague` <= the player's league < `maxLeague`.
    schema::MetaGame::League minLeague = schema::MetaGame::League1;
    schema::MetaGame::League maxLeague = schema::MetaGame::LeagueMAX;
    bool rotating = false;      ///< A free deal of the shop's rotation.
    bool FeaturedAtTop = false; ///< Shown at the top of the shop.
    bool leagueOffer = false;
    bool unlimited = false;      ///< Can be taken again and again; its record id carries `UnlimitedSDCounter`.
    bool resetsAfter = false;    ///< Can be taken again after `resetsAfterDays`.
    int32_t resetsAfterDays = 0; ///< Days (minutes in debug builds).
    bool givesChest = false;
    schema::MetaGame::EChest chest = schema::MetaGame::Free;
    int32_t gems = 0;
    int32_t gemsPerFriend = 0; ///< For at most the settings' `MaxFriendCount` friends.
    int32_t coins = 0;
    std::vector<std::shared_ptr<SpecialReward>> rewards; ///< Plates, emojis, smokes, skins and cards.
    bool random = false;                                 ///< One of its emojis and smokes at random, not all.
    std::string conditionDeal;                           ///< Record id of a deal taken first; empty for none.
    std::vector<std::string> subDeals;                   ///< Ids of the deals shown inside this one.
    bool season = false; ///< Offered for the season league `seasonLevel`; its record id carries `SeasonSDAvail`.
    schema::MetaGame::League seasonLevel = schema::MetaGame::League1;
    /// Shown instead to players of `AlternativeABGroup`; none (or one without an id) for most deals.
    std::shared_ptr<SpecialDealData> Alternative;
    int32_t AlternativeABGroup = 0; ///< A `GamePlayer::ABGROUP`.

    /// The id a purchase is recorded under: with the season or the unlimited counter appended when the deal
    /// carries one.
    std::string GetRecordID(const GamePlayer& player) const;
    /// A purchase of this deal, under any of its record ids, waits to be handed out.
    bool HasProcessingPurchase(const GamePlayer* player) const;

    std::vector<std::string> Plates() const;
    std::vector<std::string> Emojis() const;
    std::vector<std::string> Smokes() const;
    std::vector<std::string> Skins() const;
    /// The rewards that give cards.
    std::vector<std::shared_ptr<SpecialReward>> Cards() const;
    bool HasSkin(const std::string& name) const;
    bool HasSmoke(const std::string& name) const;
    bool HasEmoji(const std::string& name) const;

    /// The first deal of the list with that id; none.
    static std::shared_ptr<SpecialDealData> GetByName(const std::vector<std::shared_ptr<SpecialDealData>>& deals,
                                                      const std::string& id);
    /// The first deal that shows `deal` inside it; the deal itself when none does.
    static std::shared_ptr<SpecialDealData> GetParent(const std::vector<std::shared_ptr<SpecialDealData>>& deals,
                                                      const std::shared_ptr<SpecialDealData>& deal);
};

/// A start-up poster: the picture shown for a few deals.
class PosterConfig {
public:
    std::vector<std::string> deal; ///< Deal ids.
    std::string sprite;            ///< Sprite name of the poster.

    /// The sprite of the first poster that shows the deal; empty when none does.
    static std::string GetSprite(const std::vector<std::shared_ptr<PosterConfig>>& posters, const std::string& id);
};
