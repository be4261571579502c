#pragma once

#include "profile/GamePlayer.h"
#include "ui/MPBehaviour.h"
#include "ui/Singleton.h"
#include "ui/WatchedCoroutine.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class AuctionItem;
class AuctionPrevBuyer;
class AuctionState;

/// The auction block of the social page: while the page is centred it polls the servers for the running auctions of
/// the player's league every 5 seconds, sends the votes cast since the last poll, and shows the auctions cheapest
/// prize first. Before the first reply it shows two placeholders.
class AuctionManager : public ui::MPBehaviour<GamePlayer> {
public:
    /// Placeholder prize shown before the first reply, as a gem auction.
    static constexpr const char* EmptyGemsReward = "EMPTYGEMS";
    /// Seconds from a reply to the next poll.
    static constexpr float PollSeconds = 5.0f;

    ui::Singleton<AuctionManager> Singleton{*this, false, false};

    /// Previous buyers of the last reply.
    static inline std::vector<std::shared_ptr<AuctionPrevBuyer>> prevBuyers;
    /// Auctions the player has seen; the auction cards keep it.
    static inline std::vector<std::string> seenAuctions;
    /// Auctions voted for on the left or the right and not yet sent.
    static inline std::vector<std::string> votesLeft, votesRight;

    /// The cards the auctions are shown on; copies of the block's hidden `AuctionItem` template.
    std::vector<engine::Ref<AuctionItem>> auctionItems;

    /// Whether a vote for the auction is cast: sent and kept in the statistics, or waiting for the next poll.
    static bool IsVoteBeingProcessed(const std::string& auctionId);
    /// Casts the player's vote: it waits for the next poll, kept in the stored settings meanwhile, so that a game
    /// ended before that poll still shows it cast and sends it after the next start.
    static void CastVote(const std::string& auctionId, bool left);
    /// Takes back the votes that a game ended before it could send them, before the first poll.
    static void RestoreWaitingVotes();
    /// The reply of a poll: the running auctions and previous buyers. A reply that does not read is logged and the
    /// auctions shown stay.
    static bool StateUpdate(const std::vector<uint8_t>& reply);

    /// Shows the auctions of the last reply and starts polling, unless the player may not take part: below the
    /// auctions' league, without an account, with a profile that failed its integrity test, or with a clock that
    /// runs ahead.
    void Assign(std::shared_ptr<GamePlayer> player) override;
    /// The page is centred on screen.
    bool IsVisible() const;
    /// The states of the last reply; none before the first.
    const std::optional<std::vector<std::shared_ptr<AuctionState>>>& States() const { return states; }

private:
    static engine::Routine Process(engine::Ref<AuctionManager> self);
    bool MayTakePart(const GamePlayer& player) const;
    void ShowLoading(bool shown);
    void ShowStates(std::vector<std::shared_ptr<AuctionState>> shown);

    std::shared_ptr<AuctionState> emptyStates[2];
    std::optional<ui::WatchedCoroutine> process;
    std::optional<std::vector<std::shared_ptr<AuctionState>>> states;
};
