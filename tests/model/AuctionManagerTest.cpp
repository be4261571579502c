/*
 * Plays the server's part for the auction block: the tests assign a player, find the poll queued
 * in the network client, deliver a hand-built reply and compare the cards on screen. Votes wait in
 * two static lists, travel in the body of a poll and move to the statistics once that poll is
 * answered. Time passes only by running frames or advancing the test clock, so the order of
 * assigning, voting, answering and running frames decides what each poll carries. A second fixture
 * checks the shipped auction catalogue and the falling price without the block or the network.
 */
#include "../profile/ProfileWorld.h"

#include "engine/canvas/Canvas.h"
#include "engine/canvas/RectTransform.h"
#include "engine/input/Input.h"
#include "engine/scene/Object.h"
#include "model/AuctionData.h"
#include "model/AuctionManager.h"
#include "model/AuctionState.h"
#include "model/AuctionVote.h"
#include "model/SkinData.h"
#include "model/SpecialReward.h"
#include "net/GameNetwork.h"
#include "profile/LowImportantData.h"
#include "shop/AuctionItem.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using Bytes = std::vector<uint8_t>;

// Writes a text as a two-byte length, low byte first, followed by its characters. The high byte is
// fixed at 0, so the text must be shorter than 256 characters: "R_GEMS_60" becomes 9, 0 and its
// nine characters.
void Short(Bytes& bytes, const std::string& text) {
    bytes.push_back(uint8_t(text.size()));
    bytes.push_back(0);
    bytes.insert(bytes.end(), text.begin(), text.end());
}

/// A reply to `weakId` listing one auction per prize id, and no previous buyers.
Bytes Reply(uint8_t weakId, const std::vector<std::string>& prizes) {
    // The reply repeats the poll's weak id so that the client can match it to its request. The
    // number of auctions has a single byte.
    Bytes bytes{34, weakId, uint8_t(prizes.size())};
    for (const std::string& prize : prizes) {
        Short(bytes, "auction-" + prize);
        Short(bytes, prize);
        Short(bytes, "1780000000");
        bytes.push_back(0);
        bytes.insert(bytes.end(), 8, 0);
        Short(bytes, "");
        Short(bytes, "");
    }
    bytes.push_back(0);
    return bytes;
}

/// The social page's auction block with its card template, a network client and a signed-in league-4 player.
class AuctionBlock : public testsupport::ProfileWorld {
protected:
    std::shared_ptr<GamePlayer> player;
    GameNetwork* network = nullptr;
    AuctionManager* manager = nullptr;

    void SetUp() override {
        ProfileWorld::SetUp();
        player = Live(std::make_shared<GamePlayer>());
        player->CloudKitID = "me";
        player->Trophies = 400;
        Game::lowImportantData = std::make_shared<LowImportantData>();
        // The vote lists are static, so they are cleared here and again in the teardown to keep
        // votes from leaking between tests.
        AuctionManager::votesLeft.clear();
        AuctionManager::votesRight.clear();
        network = world.CreateObject("Network")->AddComponent<GameNetwork>();
        engine::Object* block = world.CreateObject("Auctions");
        manager = block->AddComponent<AuctionManager>();
        engine::Object* card = world.CreateObject("Card", block);
        // The template sits among the block's children but is switched off, which is what keeps it
        // out of the cards counted by Shown.
        card->AddComponent<AuctionItem>()->Template = true;
        card->SetActive(false);
        RunFrames(1);
    }

    void TearDown() override {
        AuctionManager::votesLeft.clear();
        AuctionManager::votesRight.clear();
        ProfileWorld::TearDown();
    }

    /// The prizes of the cards on screen, in their order.
    std::vector<std::string> Shown() const {
        std::vector<std::string> prizes;
        for (engine::Object* child : manager->GetObject().Children()) {
            auto* item = child->GetComponent<AuctionItem>();
            // A child counts only if it is a card, is switched on and has an auction assigned, so
            // spare cards and the template drop out.
            if (item && child->ActiveSelf() && item->AssignedTo()) prizes.push_back(item->AssignedTo()->rewardID);
        }
        return prizes;
    }

    /// The latest auction poll queued; the client's own discovery may sit beside it.
    std::shared_ptr<GameMessage> Poll() const {
        // The search runs from the newest message to the oldest and gives null when no auction
        // poll is queued, which the tests use to prove that polling has stopped.
        const auto& queued = network->Messages.Queued();
        for (auto message = queued.rbegin(); message != queued.rend(); ++message)
            if ((*message)->RequestType() == GameMessage::Type::AuctionState) return *message;
        return nullptr;
    }

    void Answer(const std::vector<std::string>& prizes) {
        std::shared_ptr<GameMessage> poll = Poll();
        // A failed assertion leaves only this helper, not the test that called it, but it keeps
        // the null poll from being used below.
        ASSERT_TRUE(poll);
        network->Messages.Deliver(Reply(poll->MessageWeakId, prizes));
    }
};

TEST_F(AuctionBlock, ShowsTwoPlaceholdersUntilTheFirstReplyThenTheKnownPrizesCheapestFirst) {
    manager->Assign(player);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"", AuctionManager::EmptyGemsReward}));
    ASSERT_TRUE(Poll()) << "the page is centred, so it polls at once";
    EXPECT_EQ(Poll()->RequestType(), GameMessage::Type::AuctionState);

    // The reply is deliberately out of price order and holds one id the catalogue lacks, so
    // neither copying the reply's order nor showing each entry would pass.
    Answer({"R_GEMS_120", "R_PLATE_SKY", "NOT_IN_THE_CATALOGUE", "R_GEMS_60"});
    EXPECT_EQ(Shown(), (std::vector<std::string>{"R_PLATE_SKY", "R_GEMS_60", "R_GEMS_120"}));
    EXPECT_FALSE(Poll());
}

TEST_F(AuctionBlock, SendsAVoteCastWhileAPollIsOnItsWayWithTheNextPoll) {
    manager->Assign(player);
    std::shared_ptr<GameMessage> first = Poll();
    // The vote is added after the poll was queued, so the poll's body cannot contain it and its
    // reply must not count as the vote's receipt.
    AuctionManager::votesLeft.push_back("auction-R_GEMS_60");
    EXPECT_TRUE(AuctionManager::IsVoteBeingProcessed("auction-R_GEMS_60"));
    Answer({"R_GEMS_60"});
    RunFrames(10);
    EXPECT_EQ(AuctionManager::votesLeft.size(), 1u) << "the first poll was built before the vote";
    EXPECT_TRUE(Game::lowImportantData->AuctionVotes.empty());

    // The tests count 60 frames to a second, so this is the five-second pause between a reply and
    // the next poll.
    RunFrames(5 * 60);
    std::shared_ptr<GameMessage> second = Poll();
    ASSERT_TRUE(second && second != first) << "the next poll comes 5 s after the reply";
    const std::string vote = "auction-R_GEMS_60";
    // Auction ids stand in the message body as plain characters, so a byte search is enough to
    // show that the vote was sent.
    EXPECT_NE(std::search(second->Body.begin(), second->Body.end(), vote.begin(), vote.end()), second->Body.end());
    Answer({"R_GEMS_60"});
    // The sent vote is moved to the statistics in the frames after the reply, not inside the
    // delivery itself.
    RunFrames(2);
    EXPECT_TRUE(AuctionManager::votesLeft.empty());
    ASSERT_EQ(Game::lowImportantData->AuctionVotes.size(), 1u);
    // The side is kept with the record: a vote taken from the left list is stored with left set.
    EXPECT_TRUE(Game::lowImportantData->AuctionVotes[0]->left);
    EXPECT_TRUE(AuctionManager::IsVoteBeingProcessed(vote)) << "kept as cast after it was sent";
    EXPECT_TRUE(LowImportantData::Load()->AuctionVotes.size() == 1u) << "and saved";
}

TEST_F(AuctionBlock, AVoteCastJustBeforeTheGameEndsIsStillCastAfterTheNextStartAndGoesWithItsFirstPoll) {
    const std::string vote = "auction-R_PLATE_SKY";
    // Passing false casts for the right side. Unlike the direct additions to the lists in other
    // tests, this call also stores the vote, which the restart below depends on.
    AuctionManager::CastVote(vote, false);
    // The game ends before any poll: the next start has only the stored settings.
    AuctionManager::votesRight.clear();
    ReopenStore();
    // Assigning the player must bring the stored vote back before the first poll is built, since
    // that poll already has to carry it.
    manager->Assign(player);
    EXPECT_TRUE(AuctionManager::IsVoteBeingProcessed(vote));
    EXPECT_EQ(AuctionManager::votesRight, std::vector<std::string>{vote});
    std::shared_ptr<GameMessage> poll = Poll();
    ASSERT_TRUE(poll);
    EXPECT_NE(std::search(poll->Body.begin(), poll->Body.end(), vote.begin(), vote.end()), poll->Body.end());
    Answer({"R_PLATE_SKY"});
    RunFrames(2);
    EXPECT_TRUE(AuctionManager::votesRight.empty());
    EXPECT_FALSE(Store().HasKey("AuctionVotesWaiting")) << "a vote the server has waits no more";
    EXPECT_TRUE(AuctionManager::IsVoteBeingProcessed(vote)) << "kept as cast in the statistics";
}

TEST_F(AuctionBlock, PollsAgainWhenItsRequestIsDroppedAndKeepsTheVotes) {
    manager->Assign(player);
    AuctionManager::votesRight.push_back("auction-X");
    // Dropping the queue leaves the poll without a reply. The block must neither hang on it nor
    // treat the vote as sent, and it asks again only after the usual pause.
    network->ClearMessages();
    RunFrames(2);
    EXPECT_FALSE(Poll());
    RunFrames(5 * 60 + 2);
    ASSERT_TRUE(Poll()) << "polling goes on";
    EXPECT_EQ(AuctionManager::votesRight, std::vector<std::string>{"auction-X"});
    EXPECT_TRUE(Game::lowImportantData->AuctionVotes.empty());
}

TEST_F(AuctionBlock, KeepsTheAuctionsShownWhenAReplyEndsEarly) {
    manager->Assign(player);
    Answer({"R_PLATE_SKY"});
    RunFrames(5 * 60 + 2);
    // A new poll is needed because a reply has to carry the weak id of a request that is still
    // open.
    std::shared_ptr<GameMessage> poll = Poll();
    ASSERT_TRUE(poll);
    Bytes truncated = Reply(poll->MessageWeakId, {"R_GEMS_60", "R_GEMS_120"});
    // The full reply has 116 bytes, and half of it, 58, ends exactly after the first auction,
    // while the count still says two. A reader that kept what it had parsed would show R_GEMS_60,
    // so the test proves that a short reply is dropped whole.
    truncated.resize(truncated.size() / 2);
    network->Messages.Deliver(truncated);
    EXPECT_EQ(Shown(), std::vector<std::string>{"R_PLATE_SKY"});
    ASSERT_TRUE(manager->States());
    EXPECT_EQ(manager->States()->size(), 1u);
}

TEST_F(AuctionBlock, ShowsNothingAndPollsNothingForPlayersWhoMayNotTakePart) {
    struct Case {
        const char* what;
        std::function<void(GamePlayer&)> change;
    };
    const Case cases[] = {
        {"a clock that runs ahead",
         [](GamePlayer& p) { p.HighestNow = Game::CorrectedNow().AddSeconds(3600).ToBinary(); }},
        {"no account", [](GamePlayer& p) { p.CloudKitID.clear(); }},
        {"a profile that failed its integrity test", [](GamePlayer& p) { p.InControl = false; }},
        {"below the auctions' league", [](GamePlayer& p) { p.Trophies = 50; }},
    };
    for (const Case& test : cases) {
        // Each case changes a fresh copy of the eligible player, so exactly one condition keeps
        // that player out.
        auto other = Live(std::make_shared<GamePlayer>(*player));
        test.change(*other);
        manager->Assign(other);
        RunFrames(2);
        EXPECT_FALSE(Poll()) << test.what;
        EXPECT_TRUE(Shown().empty()) << test.what;
    }
}

TEST_F(AuctionBlock, PollsOnlyWhileThePageIsCentred) {
    // The block is moved away before the player is assigned, because a centred block polls as soon
    // as it has a player.
    manager->GetObject().SetLocalPosition({750.0f, 0.0f, 0.0f});
    manager->Assign(player);
    RunFrames(3);
    EXPECT_FALSE(Poll());
    manager->GetObject().SetLocalPosition({0.0f, 0.0f, 0.0f});
    RunFrames(1);
    EXPECT_TRUE(Poll());
}

TEST_F(AuctionBlock, OnTheSocialPagePollsOnlyOnceThePagerHasBroughtThePageOverMostOfTheScreen) {
    // The canvas puts its origin at the screen's lower left, so a centred block stands half a screen from it.
    engine::Input::Of(world).SetScreen({540.0f, 960.0f});
    engine::Object* canvas = world.CreateObject("Canvas");
    canvas->AddComponent<engine::RectTransform>();
    canvas->AddComponent<engine::Canvas>();
    engine::Object* page = world.CreateObject("SocialPage", canvas);
    auto* pageRect = page->AddComponent<engine::RectTransform>();
    manager->GetObject().SetParent(page, false);
    manager->GetObject().AddComponent<engine::RectTransform>();
    // Anchors from 0 to 1 with no extra size stretch the page over the canvas and the block over
    // the page, so moving the page moves the block with it.
    for (engine::RectTransform* rect : {pageRect, manager->GetComponent<engine::RectTransform>()}) {
        rect->AnchorMin = glm::vec2(0.0f);
        rect->AnchorMax = glm::vec2(1.0f);
        rect->SizeDelta = glm::vec2(0.0f);
    }
    const auto placePage = [&](float x) {
        pageRect->AnchoredPosition = {x, 0.0f};
        RunFrames(2);
    };
    placePage(540.0f);
    manager->Assign(player);
    RunFrames(3);
    EXPECT_FALSE(Poll()) << "the page beside the shown one";
    // With a page as wide as the 540 screen, an offset of 300 leaves 240 visible, about 44
    // percent. The offset of 200 below leaves 340, about 63 percent.
    placePage(300.0f);
    EXPECT_FALSE(Poll()) << "less than half of it on screen";
    placePage(200.0f);
    EXPECT_TRUE(Poll()) << "most of it on screen";
}

/// The shipped auction catalogue as a designer promises it.
class ShippedAuctions : public testsupport::ProfileWorld {};

TEST_F(ShippedAuctions, OfferOnlyPlatesSkinsAndCoinPricedGemsUnderIdsUniqueOverAllPools) {
    const std::vector<std::shared_ptr<AuctionData>> pools = AuctionData::All();
    ASSERT_EQ(pools.size(), Game::settings().Auctions.size());
    ASSERT_GE(pools.size(), 2u);
    // This set spans all pools and catches an id used twice anywhere, while the set inside the
    // loop holds one pool's ids for checking its pairs.
    std::set<std::string> ids;
    for (const std::shared_ptr<AuctionData>& pool : pools) {
        EXPECT_FALSE(pool->Name.empty());
        // The comparison is between pointers: the lookup by name must return the very pool in the
        // list, not an equal copy.
        EXPECT_EQ(AuctionData::Get(pool->Name), pool);
        EXPECT_LE(pool->LowestAvailable, pool->HighestAvailable) << pool->Name;
        std::set<std::string> inPool;
        for (const std::shared_ptr<AuctionConfig>& prize : pool->Pool) {
            EXPECT_TRUE(ids.insert(prize->id).second) << prize->id << " twice";
            inPool.insert(prize->id);
            EXPECT_EQ(AuctionData::GetTier(prize->id), pool->Name);
            EXPECT_GT(prize->price, 0) << prize->id;
            EXPECT_GT(prize->priceDropPerSecond, 0) << prize->id;
            // Stands in for a missing reward, so the checks below need no null test. A prize with
            // neither gems nor a reward then fails, because its plate and skin are both empty.
            const SpecialReward none;
            const SpecialReward& reward = prize->reward ? *prize->reward : none;
            if (prize->gemReward > 0) {
                EXPECT_FALSE(prize->gemsPrice) << prize->id << ": gems are sold for coins";
                EXPECT_TRUE(reward.plate.empty() && reward.skin.empty()) << prize->id;
                continue;
            }
            // Comparing the two flags for inequality demands that exactly one of them is set, so a
            // prize with both a plate and a skin fails as well.
            EXPECT_NE(reward.plate.empty(), reward.skin.empty()) << prize->id << ": one plate or one skin";
            EXPECT_TRUE(reward.emoji.empty() && reward.smoke.empty() && reward.carCount == 0) << prize->id;
            if (!reward.plate.empty())
                EXPECT_TRUE(schema::Localization::ParseKey("PLATE_" + reward.plate)) << reward.plate;
            if (!reward.skin.empty()) {
                const auto& skins = Game::settings().skins;
                EXPECT_TRUE(std::any_of(skins.begin(), skins.end(),
                                        [&](const auto& row) { return row && row->SkinName == reward.skin; }))
                    << reward.skin << " is a skin the game has";
            }
        }
        EXPECT_FALSE(pool->Pairs.empty()) << pool->Name;
        for (const std::shared_ptr<AuctionPair>& pair : pool->Pairs) {
            EXPECT_TRUE(inPool.count(pair->Left) && inPool.count(pair->Right)) << pair->ToString();
            EXPECT_NE(pair->Left, pair->Right);
        }
    }
}

TEST_F(ShippedAuctions, CoverEveryLeagueFromTheAuctionsUnlockInBandsThatDoNotOverlap) {
    // Holds the league the next pool must start at. A pool that ends at league 5 forces the
    // following one to start at 6, so a gap, an overlap or pools out of order all fail, and the
    // last pool must end just below LeagueMAX.
    int next = Game::settings().AuctionUnlock;
    for (const std::shared_ptr<AuctionData>& pool : AuctionData::All()) {
        EXPECT_EQ(int(pool->LowestAvailable), next) << pool->Name;
        next = pool->HighestAvailable + 1;
    }
    EXPECT_EQ(next, int(schema::MetaGame::LeagueMAX));
}

TEST_F(ShippedAuctions, PricesFallBySecondsFromOneSecondAfterTheStartAndStopAtZero) {
    AuctionConfig prize;
    prize.price = 90;
    prize.priceDropPerSecond = 4;
    const int64_t start = GamePlayer::Now(true).ToBinary();
    EXPECT_EQ(prize.CurrentPrice(start), 90);
    clock.AdvanceSeconds(11);
    // Of the 11 seconds passed the first is free, so ten drops of 4 bring 90 down to 50.
    EXPECT_EQ(prize.CurrentPrice(start), 90 - 4 * 10);
    clock.AdvanceSeconds(300);
    // After 311 seconds the drops would total 1240, far more than the price, so the result must be
    // held at 0.
    EXPECT_EQ(prize.CurrentPrice(start), 0);
}

} // namespace
