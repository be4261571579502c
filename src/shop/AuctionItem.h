#pragma once

#include "engine/assets/Asset.h"
#include "engine/canvas/Sprite.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"
#include "model/AuctionState.h"
#include "ui/MPBehaviour.h"
#include "ui/WatchedCoroutine.h"
#include "ui/plates/NamePlate.h"

#include <glm/vec4.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Animator;
class Button;
class Image;
class Object;
class Slider;
class Text;
} // namespace engine
class AuctionAnimation;
class AuctionBuyer;
class AuctionConfig;

/// The card of one auction on the social page: its prize (a plate, a paint job or gems) at a price that falls every
/// second, the vote for the next prize, and the result once the prize is won or sold. A won prize waits in the
/// profile until Continue hands it over.
class AuctionItem : public ui::MPBehaviour<AuctionState>, public IPlateHolder {
public:
    engine::Ref<engine::Object> LoadingLock, AuctionDataObject, NextVoteData, NextVote, LoadingObject, InfoButton,
        GemObject;
    engine::Ref<engine::Image> GemsIcon, SkinIcon;
    engine::Ref<engine::Object> PlateParent;
    engine::Ref<engine::Object> VoteLeftPlateParent, VoteRightPlateParent;
    engine::Ref<engine::Image> VoteLeftSkinIcon, VoteRightSkinIcon;
    engine::Ref<engine::Button> VoteLeftButton, VoteRightButton;
    std::vector<engine::Ref<engine::Image>> VoteButtonIcons; ///< Left, right.
    std::vector<engine::Asset<engine::Sprite>> VoteButtonToVote, VoteButtonVoted;
    engine::Ref<engine::Text> VotesLeft, VotesRight;
    engine::Ref<engine::Slider> VoteSlider;
    engine::Ref<engine::Text> RewardText, RewardDetailText, PriceText, PriceDownText;
    engine::Ref<engine::Object> PriceDownObject;
    /// The buy button; each list holds the gem price's look first, then the coin price's.
    engine::Ref<engine::Image> CurrencyIcon, BarIcon, BarEndIcon, GlowIcon;
    engine::Ref<engine::Text> ButtonText, ButtonDescText;
    /// Optional. The count-down to the start, over both lines of the button, where a long language has room.
    engine::Ref<engine::Text> ButtonWaitText;
    engine::Ref<engine::Object> ButtonLoadingObject;
    std::vector<engine::Asset<engine::Sprite>> CurrencySprites, BarSprites, BarEndSprites, GlowSprites;
    std::vector<glm::vec4> ButtonTextColors;
    engine::Ref<engine::Animator> ButtonAnimator; ///< Its looping clip ticks the price.
    engine::Ref<engine::Object> ResultObject;
    engine::Ref<engine::Text> ResultTitleText, ResultDescText;
    engine::Ref<engine::Image> ResultGemsIcon, ResultSkinIcon;
    engine::Ref<engine::Object> ResultPlateParent, ResultSoldToPlateParent;
    engine::Ref<engine::Object> BoostObject;
    engine::Ref<engine::Object> AuctionAnimationParent; ///< Optional.
    /// Optional: the rows of the last buyers under the card, which grows to hold them.
    engine::Ref<engine::Object> BuyerList;
    float BuyerRowHeight = 132.0f; ///< A row and its gap.
    float BuyerListTop = 60.0f;    ///< The list's heading and padding.

    int CRotationGems = 24; ///< Degrees the currency icon leans for a gem price.
    int CRotationCoins = 0; ///< And for a coin price.
    int price = 0;          ///< The current price, worked out at every assignment.
    int prevPrice = -1;     ///< The price at the last tick.
    std::vector<engine::Ref<AuctionBuyer>> auctionBuyers;
    bool priceAssigned = false;
    std::string priceAssignedID;
    /// The animated picture of the prize, when it has one, and the routine that loads it.
    engine::Ref<AuctionAnimation> loadedAnimation;
    std::optional<ui::WatchedCoroutine> LoadingAA;

    /// How many more changes of a card's auction keep the gem auctions' "sold" notice away.
    static inline int skipNextGemsSold = 0;
    /// The one purchase in progress over all cards, by auction id; empty for none.
    static inline std::string buying;
    static inline int buyingPrice = 0;
    static inline bool buyingGems = false;
    static inline std::string buyingReward;

    void Assign(std::shared_ptr<AuctionState> state) override;
    using ui::MPBehaviour<AuctionState>::Assign;
    void SetPlate(NamePlate* shown, engine::Object& target) override;
    NamePlate* GetPlate(engine::Object& target) override;
    /// While the block polls, the card shows it.
    void ShowLoading(bool shown);

    void Buy();
    void OnContinue();
    void VoteLeft();
    void VoteRight();
    /// The paint-job prize in the card popup of its car; a prize without settings does nothing.
    void OnInfo();
    /// The same for the candidate at that index of the next prizes.
    void OnVoteInfo(int index);
    /// The price tick of the button's looping clip.
    void UpdateAssignment();

    /// The price of a prize after `seconds` since its start, worked out in 64 bits and kept within 0 and its price.
    static int PriceAt(const AuctionConfig& prize, int64_t seconds);
    /// Whether the auction's start is still to come: the cooldown after the last sale, when nothing can be bought.
    static bool NotStarted(const AuctionState& state);
    /// The previous buyer to announce on this card, or none.
    std::shared_ptr<AuctionPrevBuyer> GetPrevBuyer() const;
    /// The reply to a purchase: a status of 0 takes the price and keeps the prize waiting in the profile.
    static bool BoughtHandler(const std::vector<uint8_t>& reply);

private:
    engine::Ref<NamePlate> plate, voteLeftPlate, voteRightPlate, resultPlate, resultBuyerPlate;
    std::optional<float> baseHeight; ///< The card's height without buyer rows.

    bool ShowResult(const AuctionState& state, const AuctionConfig& prize, bool gemAuction);
    void ShowOpen(const AuctionState& state, const AuctionConfig& prize, bool gemAuction);
    void ShowVotes(const AuctionState& state, bool gemAuction);
    void ShowCandidate(const std::string& id, const engine::Ref<engine::Object>& plateParent,
                       const engine::Ref<engine::Image>& skinIcon);
    void SpawnPlate(engine::Object& parent, const std::string& plateName, const std::string& text);
    void Vote(bool left);
    static void ShowSkin(const std::string& rewardId);
    /// Loads the prize's animated picture when it has one, keeps the one already loaded for it, and otherwise shows
    /// the still picture.
    void ShowAnimation(const std::string& prizeName);
    void DestroyAnimation();
    /// Shows the last buyers' rows under an open auction, or none, and sizes the card to match.
    void ShowBuyerList(size_t rows);
    static engine::Routine LoadAA(engine::Ref<AuctionItem> self, std::string prizeName);
    static engine::Routine BuyCo(engine::Ref<AuctionItem> self, std::string auctionId);
};
