// Auctions: each pool of the game's catalogue runs two lanes at once, its prizes (plates, skins: the next one chosen
// by the players' votes) and its gem packs (in turn). The price falls every second from the start; the first bid at
// or above the price wins, and the lane's next auction starts after the pool's cooldown.
#include "net/wire/SocialMessages.h"
#include "server/Features.h"
#include "server/Identity.h"
#include "server/Log.h"

#include <algorithm>

namespace server {

namespace {

constexpr const char* PrizeLane = "prizes";
constexpr const char* GemLane = "gems";
/// `SimpleStatus` answers to a bid: 0 is success here.
constexpr uint8_t BidWon = 0;
constexpr uint8_t BidLost = 1;
constexpr int ShownBuyers = 10;

bool IsGemItem(const AuctionItem& item) {
    return item.gemReward > 0;
}

std::vector<const AuctionItem*> ItemsOfLane(const AuctionPool& pool, const std::string& lane) {
    std::vector<const AuctionItem*> items;
    for (const AuctionItem& item : pool.items)
        if (IsGemItem(item) == (lane == GemLane)) items.push_back(&item);
    return items;
}

int64_t PriceAt(const AuctionItem& item, int64_t startSeconds, int64_t nowSeconds) {
    const int64_t elapsed = std::max<int64_t>(0, nowSeconds - startSeconds);
    return std::max<int64_t>(0, int64_t(item.price) - int64_t(item.priceDropPerSecond) * elapsed);
}

void SetCandidates(Auction& auction, const AuctionPool& pool, int pairIndex) {
    if (pool.pairs.empty()) return;
    auction.pairIndex = pairIndex % int(pool.pairs.size());
    auction.nextLeft = pool.pairs[size_t(auction.pairIndex)].first;
    auction.nextRight = pool.pairs[size_t(auction.pairIndex)].second;
}

/// The gem pack after `current` in the pool's order.
std::string NextGemItem(const AuctionPool& pool, const std::string& current) {
    const std::vector<const AuctionItem*> items = ItemsOfLane(pool, GemLane);
    if (items.empty()) return "";
    const auto at =
        std::find_if(items.begin(), items.end(), [&](const AuctionItem* item) { return item->id == current; });
    if (at == items.end() || at + 1 == items.end()) return items.front()->id;
    return (*(at + 1))->id;
}

Auction FirstAuction(const AuctionPool& pool, const std::string& lane, int64_t nowSeconds) {
    Auction first;
    first.pool = pool.name;
    first.lane = lane;
    first.sequence = 1;
    first.startSeconds = nowSeconds;
    if (lane == GemLane) {
        first.rewardId = NextGemItem(pool, "");
    } else {
        const std::vector<const AuctionItem*> prizes = ItemsOfLane(pool, PrizeLane);
        first.rewardId = pool.pairs.empty() ? (prizes.empty() ? "" : prizes.front()->id) : pool.pairs.front().first;
        SetCandidates(first, pool, 1);
    }
    first.id = pool.name + "-" + lane + "-1";
    return first;
}

/// The lane's next auction once `sold` is bought: the voted prize (left on a tie), or the next gem pack.
Auction NextAuction(const AuctionPool& pool, const Auction& sold, int64_t nowSeconds) {
    Auction next;
    next.pool = sold.pool;
    next.lane = sold.lane;
    next.sequence = sold.sequence + 1;
    next.id = pool.name + "-" + sold.lane + "-" + std::to_string(next.sequence);
    next.startSeconds = nowSeconds + pool.cooldownSeconds;
    if (sold.lane == GemLane) {
        next.rewardId = NextGemItem(pool, sold.rewardId);
    } else {
        next.rewardId = sold.votesLeft >= sold.votesRight ? sold.nextLeft : sold.nextRight;
        if (!pool.Find(next.rewardId)) next.rewardId = sold.rewardId;
        SetCandidates(next, pool, sold.pairIndex + 1);
    }
    return next;
}

/// The lane's auction, made when the pool runs it for the first time; none for a lane without items.
std::optional<Auction> RunningAuction(Store& store, const AuctionPool& pool, const std::string& lane,
                                      int64_t nowSeconds) {
    if (ItemsOfLane(pool, lane).empty()) return std::nullopt;
    if (std::optional<Auction> latest = store.LatestAuction(pool.name, lane)) return latest;
    Auction first = FirstAuction(pool, lane, nowSeconds);
    store.SaveAuction(first);
    return first;
}

std::vector<const AuctionPool*> PoolsOfLeague(const ServerSettings& settings, int league) {
    std::vector<const AuctionPool*> pools;
    for (const AuctionPool& pool : settings.auctionPools)
        if (pool.lowestLeague <= league && league <= pool.highestLeague) pools.push_back(&pool);
    return pools;
}

const AuctionPool* PoolNamed(const ServerSettings& settings, const std::string& name) {
    for (const AuctionPool& pool : settings.auctionPools)
        if (pool.name == name) return &pool;
    return nullptr;
}

/// A vote counts once per address and auction, only for an auction still on sale, and only from a proven address
/// (a forged source could otherwise add votes without end).
void CountVotes(Store& store, const std::vector<std::string>& auctionIds, bool left, const std::string& voter) {
    for (const std::string& id : auctionIds) {
        if (!IsSafeId(id)) continue;
        const std::optional<Auction> auction = store.FindAuction(id);
        if (auction && auction->buyer.empty() && auction->lane == PrizeLane) store.AddVote(id, voter, left);
    }
}

wire::AuctionEntry EntryOf(const Auction& auction, int64_t nowSeconds) {
    wire::AuctionEntry entry;
    entry.id = auction.id;
    entry.rewardId = auction.rewardId;
    entry.startSeconds = auction.startSeconds;
    entry.cooldown = auction.startSeconds > nowSeconds;
    entry.votesLeft = auction.votesLeft;
    entry.votesRight = auction.votesRight;
    entry.nextLeft = auction.nextLeft;
    entry.nextRight = auction.nextRight;
    return entry;
}

void AnswerAuctions(Exchange& exchange) {
    const wire::AuctionStateRequest request = exchange.Read<wire::AuctionStateRequest>().body;
    Store& store = exchange.Data();
    const int64_t now = exchange.NowSeconds();
    // A poll without votes only reads, which lets it be answered beside the writer.
    if ((!request.leftVotes.empty() || !request.rightVotes.empty()) && exchange.SenderProven()) {
        CountVotes(store, request.leftVotes, true, exchange.From().ip);
        CountVotes(store, request.rightVotes, false, exchange.From().ip);
    }
    wire::AuctionStateReply reply;
    std::vector<std::string> poolNames;
    for (const AuctionPool* pool : PoolsOfLeague(exchange.Settings(), request.league)) {
        poolNames.push_back(pool->name);
        for (const char* lane : {PrizeLane, GemLane})
            if (const std::optional<Auction> auction = RunningAuction(store, *pool, lane, now))
                reply.auctions.push_back(EntryOf(*auction, now));
    }
    std::vector<AuctionPurchase> purchases = store.RecentPurchases(poolNames, ShownBuyers);
    std::stable_sort(purchases.begin(), purchases.end(),
                     [](const auto& one, const auto& other) { return one.boughtSeconds > other.boughtSeconds; });
    for (const AuctionPurchase& purchase : purchases)
        reply.buyers.push_back(wire::AuctionBuyer{purchase.boughtSeconds, purchase.rewardId, purchase.name,
                                                  purchase.plate, purchase.appearance});
    if (reply.buyers.size() > size_t(ShownBuyers)) reply.buyers.resize(size_t(ShownBuyers));
    exchange.Reply(reply);
}

/// The game shows a price one second behind the server's, so a bid one drop below the server's price still wins.
bool BidCovers(const AuctionItem& item, const Auction& auction, uint32_t bid, int64_t nowSeconds) {
    return int64_t(bid) >= PriceAt(item, auction.startSeconds, nowSeconds) - item.priceDropPerSecond;
}

void AnswerBid(Exchange& exchange) {
    const wire::AuctionPurchase bid = exchange.Read<wire::AuctionPurchase>().body;
    Store& store = exchange.Data();
    const int64_t now = exchange.NowSeconds();
    if (!IsSafeId(bid.userId) || !IsSafeId(bid.auctionId) || !exchange.SignedBy(bid.userId))
        return exchange.Reply(wire::SimpleStatus{BidLost});
    std::optional<Auction> auction = store.FindAuction(bid.auctionId);
    if (!auction) return exchange.Reply(wire::SimpleStatus{BidLost});
    // The winner's resend wins again; nobody else's bid does.
    if (!auction->buyer.empty())
        return exchange.Reply(wire::SimpleStatus{auction->buyer == bid.userId ? BidWon : BidLost});
    const AuctionPool* pool = PoolNamed(exchange.Settings(), auction->pool);
    const AuctionItem* item = pool ? pool->Find(auction->rewardId) : nullptr;
    if (!item || auction->startSeconds > now || !BidCovers(*item, *auction, bid.price, now))
        return exchange.Reply(wire::SimpleStatus{BidLost});
    auction->buyer = bid.userId;
    store.SaveAuction(*auction);
    AuctionPurchase purchase;
    purchase.auctionId = auction->id;
    purchase.pool = auction->pool;
    purchase.rewardId = auction->rewardId;
    purchase.userId = bid.userId;
    purchase.name = bid.name;
    purchase.plate = bid.plate == SeparatorPlate ? "" : bid.plate;
    purchase.appearance = bid.appearance;
    purchase.price = bid.price;
    purchase.payer = bid.payer != 0;
    purchase.boughtSeconds = now;
    store.AddPurchase(purchase);
    store.SaveAuction(NextAuction(*pool, *auction, now));
    Log(LogLevel::Info, "auction " + auction->id + " sold to " + bid.userId);
    exchange.Reply(wire::SimpleStatus{BidWon});
}

} // namespace

void AddAuctions(Router& router) {
    router.OnRead(wire::Type::AuctionState, AnswerAuctions);
    router.On(wire::Type::AuctionPurchase, AnswerBid);
}

} // namespace server
