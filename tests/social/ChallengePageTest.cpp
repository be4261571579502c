/*
 * Checks the challenge page in two parts: tables for its plain rules, then whole flows in which
 * the client, the bridge and the page talk to a scripted peer. The peer's handlers read the
 * fixture's fields at each request, so a test steers the server by changing a field and running
 * frames. A typical flow joins, pushes a result, ends the record on the clock and then claims it
 * or presses Ok. The page's view, index and error flag and the bridge's claimed list are static,
 * so they are reset before and after each flow.
 */
#include "../net/NetworkWorld.h"

#include "engine/graphics/GraphicsTestSupport.h"
#include "engine/graphics/components/RenderWorld.h"

#include "core/LoadingUI.h"
#include "engine/assets/Templates.h"
#include "engine/canvas/Button.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/InputField.h"
#include "engine/canvas/LayoutGroup.h"
#include "engine/scene/Object.h"
#include "host/Platform.h"
#include "meta/PopupRevealCard.h"
#include "model/Card.h"
#include "model/ChallengeConfig.h"
#include "model/ChallengeData.h"
#include "model/ChallengeTimeLock.h"
#include "model/DailyChallengeData.h"
#include "model/MapChallenge.h"
#include "net/CloudKit.h"
#include "net/DefaultHandlers.h"
#include "net/GameNetwork.h"
#include "net/wire/ChallengeMessages.h"
#include "net/wire/Fields.h"
#include "profile/LowImportantData.h"
#include "social/ChallengeChatUI.h"
#include "social/ChallengeDuelItem.h"
#include "social/ChallengeHeaderItem.h"
#include "social/ChallengeOfferItem.h"
#include "social/ChallengePageUI.h"
#include "social/ChatInputBar.h"
#include "social/DailyOfferItem.h"
#include "ui/LHelp.h"
#include "ui/plates/NamePlate.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>

namespace {

using testsupport::ScriptedPeer;
using Type = GameMessage::Type;
using Datagram = std::vector<uint8_t>;
using View = ChallengePageUI::View;

// Side -1 is the left team and 1 the right. A result of 0 stands for a race not yet driven, and
// style points are stored negated, so the lower result wins in both kinds.
std::shared_ptr<ChallengeDuelData> Entry(const std::string& id, int32_t side, float result) {
    auto entry = std::make_shared<ChallengeDuelData>();
    entry->ID = id;
    entry->Side = side;
    entry->Result = result;
    entry->HasData = true;
    return entry;
}

// ---- Rules of the page's views ----

TEST(ChallengeTotals, ATeamShowsItsTotalOnlyOnceCompleteAndAFullTieGoesToTheRight) {
    // With two cars a side, a single result on the right is not a total yet and shows as a dash.
    ChallengeConfig pair;
    pair.CarCount = 2;
    ChallengeConfig style = pair;
    style.StyleScore = true;
    struct Case {
        const char* what;
        std::vector<std::shared_ptr<ChallengeDuelData>> entries;
        // A reference, so the configs have to outlive the cases; both are declared before them.
        const ChallengeConfig& kind;
        std::string left, right;
        int leader;
    };
    // Leader is 0 for left, 1 for right and -1 while a team is incomplete. 50 + 45 and 40 + 55
    // both make 95, and that tie goes right; 40 + 45 = 85 beats 95 and leads on the left. Style
    // results of -1200 and -800 add up to -2000 and show as 2000.
    const std::vector<Case> cases = {
        {"one team complete",
         {Entry("a", -1, 50), Entry("b", -1, 45), Entry("c", 1, 40)},
         pair,
         LHelp::FormatRaceTime(95),
         "-",
         -1},
        {"equal sums",
         {Entry("a", -1, 50), Entry("b", -1, 45), Entry("c", 1, 40), Entry("d", 1, 55)},
         pair,
         LHelp::FormatRaceTime(95),
         LHelp::FormatRaceTime(95),
         1},
        {"lower sum leads",
         {Entry("a", -1, 40), Entry("b", -1, 45), Entry("c", 1, 40), Entry("d", 1, 55)},
         pair,
         LHelp::FormatRaceTime(85),
         LHelp::FormatRaceTime(95),
         0},
        {"style points",
         {Entry("a", -1, -1200), Entry("b", -1, -800), Entry("c", 1, 0)},
         style,
         LHelp::FormatCurrency(2000),
         "-",
         -1},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        ChallengeData record;
        record.Duels = test.entries;
        const TeamTotals totals = TeamTotals::Of(record);
        EXPECT_EQ(totals.Text(0, test.kind), test.left);
        EXPECT_EQ(totals.Text(1, test.kind), test.right);
        EXPECT_EQ(totals.Leader(test.kind), test.leader);
    }
}

TEST(ChallengeSlotRows, TiesGoRightAndTheLoserTrailsByAtLeastAHundredth) {
    struct Case {
        const char* what;
        float left, right;
        bool style, mvp;
        std::string leftTime, rightTime, leftStatus;
        int winner;
    };
    // In the tie the right side wins and the left shows 30 + 0.01 = 30.01. Times of 30.001 and
    // 30.004 would read the same in hundredths, so the loser is shown as 30.004 + 0.01 = 30.014.
    // In the style case the left is 1500 - 900 = 600 points behind, written with a minus.
    const std::vector<Case> cases = {
        {"a tie", 30, 30, false, false, LHelp::FormatRaceTime(30.01f), LHelp::FormatRaceTime(30),
         "+" + LHelp::FormatRaceTime(0.01f), 1},
        {"texts that read alike", 30.001f, 30.004f, false, false, LHelp::FormatRaceTime(30.001f),
         LHelp::FormatRaceTime(30.014f), "Winner", 0},
        {"style: the higher score wins", -900, -1500, true, true, LHelp::FormatCurrency(900),
         LHelp::FormatCurrency(1500), "-" + LHelp::FormatCurrency(600), 1},
        {"an empty slot", 0, 0, false, false, "--:--,--", "--:--,--", "-", -1},
        {"an empty style slot", 0, 0, true, false, "-", "-", "-", -1},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        const auto left = Entry("l", -1, test.left);
        const auto right = Entry("r", 1, test.right);
        const ChallengeDuelItem::SlotTexts texts = ChallengeDuelItem::TextsOf(*left, *right, test.style, test.mvp);
        EXPECT_EQ(texts.winner, test.winner);
        if (test.winner != 0) EXPECT_EQ(texts.status[0], test.leftStatus);
        EXPECT_EQ(texts.time[0], test.leftTime);
        EXPECT_EQ(texts.time[1], test.rightTime);
        // An empty slot has winner -1, which must not be used as an index into the two statuses.
        if (test.mvp && test.winner >= 0) EXPECT_EQ(texts.status[test.winner], "MVP");
    }
}

TEST(ChallengeSlotRows, TheMVPIsTheSlotWonByTheWidestMarginTheFirstOnEqualMargins) {
    auto pair = [](float left, float right) {
        return std::make_shared<DuelPair>(Entry("l", -1, left), Entry("r", 1, right));
    };
    // The margins are 1, 5 and 5, and the first of the two widest is at index 1.
    EXPECT_EQ(ChallengeDuelItem::MVPIndex({pair(30, 31), pair(30, 35), pair(40, 35)}), 1);
    // A rival without a result gives no margin. Counted as 30 - 0, the first pair would win with
    // 30; left out, the margins of 2 and 2 remain and index 1 comes first.
    EXPECT_EQ(ChallengeDuelItem::MVPIndex({pair(30, 0), pair(30, 32), pair(34, 32)}), 1);
    // No pair has both results, so there is no MVP.
    EXPECT_EQ(ChallengeDuelItem::MVPIndex({pair(0, 31), pair(30, 0)}), -1);
}

TEST(ChallengeOffers, OpenTilesComeFirstThenLockedOnesByTheirLeague) {
    using Kind = ChallengePageUI::TileKind;
    struct Case {
        Kind kind;
        int32_t league;
        bool locked;
        int32_t key;
    };
    // A lower key comes first. Open tiles ignore their league: a wild card of league 9 still has
    // 12 and stays ahead of the solo tile's 20. Locked tiles start at 100 and add ten for each
    // league, with the last digit ordering the kinds: league 3 gives 133 for the daily, league 4
    // gives 141 for a duel and 142 for a solo.
    for (const Case& test : std::vector<Case>{{Kind::WeekendDuringWeekend, 3, false, -10},
                                              {Kind::Daily, 0, false, 10},
                                              {Kind::Wildcard, 9, false, 12},
                                              {Kind::Solo, 0, false, 20},
                                              {Kind::Duel, 0, false, 30},
                                              {Kind::Daily, 3, true, 133},
                                              {Kind::Duel, 4, true, 141},
                                              {Kind::Solo, 4, true, 142}}) {
        SCOPED_TRACE(int(test.kind) * 100 + test.league);
        EXPECT_EQ(ChallengePageUI::SortKey(test.kind, test.league, test.locked), test.key);
    }
}

TEST(ChallengeOffers, TheWeekendRunsSaturdayAndSundayInUtcAndTheNextStartsAtSaturdayMidnight) {
    const engine::Date saturday(2026, 6, 6, 15);
    const engine::Date friday(2026, 6, 5, 23);
    const engine::Date sunday(2026, 6, 7, 9);
    EXPECT_TRUE(ChallengeOfferItem::IsWeekendAt(saturday));
    EXPECT_TRUE(ChallengeOfferItem::IsWeekendAt(sunday));
    EXPECT_FALSE(ChallengeOfferItem::IsWeekendAt(friday));
    // On a Saturday the answer is the midnight that began the same day, here 15 hours back, and
    // not the Saturday after.
    EXPECT_EQ(ChallengeOfferItem::NextWeekendFrom(saturday), engine::Date(2026, 6, 6));
    // Friday 23:00 is one hour before the weekend.
    EXPECT_EQ(ChallengeOfferItem::NextWeekendFrom(friday) - friday, engine::TimeSpan{engine::Date::TicksPerHour});
    // On a Sunday the running weekend no longer counts, so the answer moves on from the 6th to the
    // 13th.
    EXPECT_EQ(ChallengeOfferItem::NextWeekendFrom(sunday), engine::Date(2026, 6, 13));
}

TEST(ChallengeNames, TimeKindsShareTheTimeTitleAndTheWildCardTheTeamPicture) {
    struct Case {
        const char* kind;
        const char* title;
        const char* background;
    };
    // In this table only the wild card borrows another kind's picture; the others use their own
    // name. A kind the titles do not know, such as night-special, falls back to the title CODE.
    const Case cases[] = {
        {"wildcard", "TIMECHALLENGE_COUNT", "2vs2"},
        {"2vs2", "TIMECHALLENGE_COUNT", "2vs2"},
        {"5vs5", "TIMECHALLENGE_COUNT", "5vs5"},
        {"2vs2withfriends", "TIMECHALLENGEWITHFRIENDS", "2vs2withfriends"},
        {"1vs1", "TIMECHALLENGEAGAINSTFRIENDS", "1vs1"},
        {"3vs3style", "CHALLENGESTYLE", "3vs3style"},
        {"night-special", "CODE", "night-special"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ChallengeHeaderItem::GetChallengeName(c.kind), c.title) << c.kind;
        EXPECT_EQ(ChallengeHeaderItem::GetChallengeBG(c.kind), c.background) << c.kind;
    }
}

TEST(ChallengePushes, OnlyTheFieldNamedMCounts) {
    EXPECT_EQ(ChallengePageUI::NotificationMessage(R"({"m":"2vs2"})"), "2vs2");
    // Other fields and blanks around the colon must not hide the message.
    EXPECT_EQ(ChallengePageUI::NotificationMessage(R"({"aps":{}, "m" : "friendship"})"), "friendship");
    // The escaped quote belongs to the value and must not end it; the backslash itself is removed.
    EXPECT_EQ(ChallengePageUI::NotificationMessage(R"({"m":"a\"b"})"), "a\"b");
    EXPECT_EQ(ChallengePageUI::NotificationMessage("not json"), std::nullopt);
    // The value has no closing quote, so nothing is returned instead of the piece read so far.
    EXPECT_EQ(ChallengePageUI::NotificationMessage(R"({"m":"cut)"), std::nullopt);
}

TEST(ChallengeRaces, EveryPlayerOfAChallengeGetsTheSameZoneEvenForTheSmallestHash) {
    for (const std::string id : {"duel-1", "c-7f3a", ""}) {
        const int64_t hash = LHelp::StringToHash(id);
        // The sign is dropped before the remainder is taken, as a negative hash would give a
        // negative zone: -13 becomes 13, and 13 % 8 = 5.
        EXPECT_EQ(ChallengePageUI::ZoneOfChallenge(id, 8), int32_t((hash < 0 ? -hash : hash) % 8));
    }
    // The smallest 32-bit hash has no 32-bit magnitude; taken in 64 bits it still picks a zone.
    EXPECT_EQ(std::llabs(int64_t(INT32_MIN)) % 8, 0);
    // With no zones there is nothing to divide by, and zone 0 is the answer.
    EXPECT_EQ(ChallengePageUI::ZoneOfChallenge("x", 0), 0);
}

// ---- Against a scripted server ----

/// The hub, the bridge, the client and the challenge page against a peer that plays the game's servers: it puts
/// the player into a one-car-a-side wild card with a rival, sends both entries on an update, keeps the pushed
/// results, and answers a claim with the verdict the test sets.
class ChallengeFlow : public testsupport::NetworkWorld {
protected:
    CloudKit* bridge = nullptr;
    ChallengePageUI* page = nullptr;
    std::shared_ptr<GamePlayer> player;
    // Results the client has posted, oldest first. The last one is sent back as the player's own
    // time on the next update.
    std::vector<wire::ChallengeRace> pushes;
    // Claim answers by challenge id. While an id has no entry its claims go unanswered, which lets
    // a test hold a claim open and release it later.
    std::map<std::string, uint8_t> verdicts;
    // Set to 0, the rival has not raced.
    float rivalTime = 31.25f;
    // Has to be set before the join, as the peer answers a join only for this kind.
    std::string kind = "wildcard";
    // Counts each claim request that reaches the peer, answered or not, so it can show that none
    // was sent.
    int claims = 0;

    void SetUp() override {
        NetworkWorld::SetUp();
        // Statics left by an earlier test would decide what the page shows when it is built, so
        // they are cleared before anything is created.
        ChallengePageUI::CurrentView = View::OFFERS;
        ChallengePageUI::CurrentViewID = 0;
        ChallengePageUI::Error = false;
        CloudKit::ClaimedChallenges.clear();
        StartPeer();
        AddHub();
        world.CreateObject("Handlers")->AddComponent<DefaultHandlers>();
        bridge = world.CreateObject("Bridge")->AddComponent<CloudKit>();
        StartClient();
        ASSERT_TRUE(RunUntil([&] { return network->NetworkState() == GameNetwork::State::DISCOVERED; }, 10));
        player = Live(std::make_shared<GamePlayer>());
        // The peer uses the same id for the player's entries; this is how a record finds its own
        // side.
        player->CloudKitID = "me";
        player->AccessTokenConfirmed = true;
        // The rookie is the car the race is expected to prescribe later.
        auto rookie = std::make_shared<Card>();
        rookie->type = schema::MetaGame::ROOKIE;
        player->OwnedCards.push_back(rookie);
        Game::lowImportantData = std::make_shared<LowImportantData>();
        // The world's assets are dereferenced here, so they must be set already, and the templates
        // have to be in place before the page can be spawned from them.
        auto& templates = world.Set(std::make_shared<engine::Templates>(world, *world.Get<engine::Assets>()));
        engine::Object* built = templates.Spawn("challenge/Page");
        ASSERT_TRUE(built);
        page = built->GetComponent<ChallengePageUI>();
        ASSERT_TRUE(page);
        // The lambdas call into the fixture at the time of a request, so a change to rivalTime or
        // verdicts in the middle of a test takes effect on the next answer.
        peer->On(Type::ChallengeJoin, [this](const Datagram& request) { return Join(request); });
        peer->On(Type::ChallengeRace, [this](const Datagram& request) { return Race(request); });
    }
    // Two tests switch the debug build on and leave it on, so the platform state is reset here
    // along with the page's statics.
    void TearDown() override {
        ChallengePageUI::CurrentView = View::OFFERS;
        ChallengePageUI::CurrentViewID = 0;
        ChallengePageUI::Error = false;
        CloudKit::ClaimedChallenges.clear();
        host::Platform::Reset();
        NetworkWorld::TearDown();
    }

    // The id is fixed, so everything this peer sends belongs to one challenge, while the type
    // follows the current kind. Any user other than "me" is named Rival, the empty id of a free
    // place included.
    wire::ChallengeRace Record(const std::string& user, int8_t side, float time) const {
        wire::ChallengeRace entry;
        entry.challengeId = "duel-1";
        entry.challengeType = kind;
        entry.userId = user;
        entry.status = 1;
        entry.timestamp = LHelp::ToTimestamp(engine::Date::Now());
        entry.side = side;
        entry.name = user == "me" ? "Me" : "Rival";
        entry.raceTime = time;
        return entry;
    }
    std::vector<Datagram> Join(const Datagram& request) {
        const auto asked = wire::Decode<wire::ChallengeJoin>(request);
        // A join for another kind gets no answer, and the client goes on waiting.
        if (asked.body.challengeName != kind) return {};
        return {wire::Encode(Record("me", -1, 0), asked.weakId, wire::Platform::Other)};
    }
    // One message type carries three requests, told apart by their status: a pushed result, a
    // claim, and anything else as a request for the challenge's entries.
    std::vector<Datagram> Race(const Datagram& request) {
        const auto asked = wire::Decode<wire::ChallengeRace>(request);
        const wire::ChallengeRace& body = asked.body;
        if (body.status == wire::ChallengeRace::PushStatus) {
            pushes.push_back(body);
            // A bare acknowledgement: the type byte followed by the weak id of the request.
            return {{uint8_t(Type::Ok), asked.weakId}};
        }
        if (body.status == wire::ChallengeRace::ClaimStatus) {
            ++claims;
            // The claim is counted above but stays unanswered until the test sets a verdict.
            if (!verdicts.contains(body.challengeId)) return {};
            wire::ChallengeRace verdict = body;
            // The answer is the claim itself with only its status replaced. The tests set 3 where
            // a chest is collected and 2 where Ok ends the record.
            verdict.status = verdicts[body.challengeId];
            return {wire::Encode(verdict, asked.weakId, wire::Platform::Other)};
        }
        // Every place of the kind: the player's and the rival's in slot 0, the others still free.
        const float own = pushes.empty() ? 0.0f : pushes.back().raceTime;
        std::vector<Datagram> parts;
        // Each place is a datagram of its own. A wild card has one car a side and gives two parts,
        // the count the tests wait for; 2vs2 gives four.
        for (int32_t slot = 0; slot < ChallengeConfig::Get(kind)->CarCount; ++slot)
            for (const int8_t side : {int8_t(-1), int8_t(1)}) {
                wire::ChallengeRace place = slot > 0   ? Record("", side, 0)
                                            : side < 0 ? Record("me", side, own)
                                                       : Record("rival", side, rivalTime);
                // Record() leaves the slot alone, so it is set here; without it the places of a
                // larger kind could not be told apart.
                place.slot = uint8_t(slot);
                parts.push_back(wire::Encode(place, asked.weakId, wire::Platform::Other));
            }
        return parts;
    }

    /// The chest reveal, which draws its chest's model.
    PopupRevealCard* AddReveal() {
        // The render world is installed first, so it is there when the popup is created.
        engine::RenderWorld::Install(world, engine::graphicstest::SharedGraphicsPointer());
        return world.CreateObject("Reveal")->AddComponent<PopupRevealCard>();
    }
    // Joins the current kind through the page and returns the player's record. Since it returns a
    // value it can't use ASSERT, so it returns null when there is no record, and the caller has to
    // check.
    std::shared_ptr<ChallengeData> Joined() {
        page->Join(ChallengeConfig::Get(kind), "");
        // Both conditions are needed: the view may switch while the join is still being wound up.
        EXPECT_TRUE(RunUntil([&] { return ChallengePageUI::CurrentView == View::CHALLENGE && !page->Joining; }, 20));
        EXPECT_EQ(player->CurrentChallenge.size(), 1u);
        return player->CurrentChallenge.empty() ? nullptr : player->CurrentChallenge.front();
    }
    /// What the slot rows do on screen: the shown entries take the newest state.
    static void RowsCatchUp(ChallengeData& record) {
        // An entry whose NewData() is null has nothing newer and stays as it is. The others copy
        // the car, the name and the result, and the result is what the record is judged by
        // afterwards.
        for (const std::shared_ptr<DuelPair>& pair : record.PairedDuels())
            for (const std::shared_ptr<ChallengeDuelData>& entry : {pair->Assignment1(), pair->Assignment2()})
                if (const std::shared_ptr<ChallengeDuelData> fresh = entry->NewData()) {
                    entry->TransferOtherNew();
                    entry->Car = fresh->Car;
                    entry->HasCar = fresh->HasCar;
                    entry->Name = fresh->Name;
                    entry->Result = fresh->Result;
                }
    }
    /// Ends the challenge on the clock and fetches its final state.
    void Finish(ChallengeData& record) {
        // An end one second back makes the record over on the clock, and the cleared flag marks
        // its final state as still to be fetched.
        record.EndTime = GamePlayer::Now(true).AddSeconds(-1).ToBinary();
        record.UpdatedAfterEnd = false;
        engine::Routine update = bridge->ChallengeUpdateData(record.shared_from_this(), false);
        // The routine is stepped by hand until it reports that it is done. A failed ASSERT leaves
        // only this helper, not the test that called it.
        ASSERT_TRUE(RunUntil([&] { return !update.Step(); }, 20));
        // The end is set again so that the record counts as ended whatever the fetch wrote into
        // it.
        record.EndTime = GamePlayer::Now(true).AddSeconds(-1).ToBinary();
        RowsCatchUp(record);
        // The page renders on every change and judges the record anew.
        ui::MPBehaviour<GamePlayer>::NotifyChange(player);
    }
};

TEST_F(ChallengeFlow, AJoinedWildCardIsRacedOnItsOwnTrackPostedWonAndItsChestClaimedOnce) {
    // Calls the page directly instead of through Joined(), because the state between the tap and
    // the servers' answer is checked as well.
    page->Join(ChallengeConfig::Get("wildcard"), "");
    page->Assign(player);
    EXPECT_EQ(page->shownState, ChallengePageUI::State::Processing) << "the page waits for the servers";
    ASSERT_TRUE(RunUntil([&] { return ChallengePageUI::CurrentView == View::CHALLENGE && !page->Joining; }, 20));
    const std::shared_ptr<ChallengeData> record = player->CurrentChallenge.at(0);
    EXPECT_EQ(record->ID, "duel-1");
    ASSERT_TRUE(RunUntil([&] { return record->DuelsNew.size() == 2; }, 20)) << "the join fetches both entries";
    page->Assign(player);
    EXPECT_EQ(page->shownState, ChallengePageUI::State::Challenge);

    page->Race();
    EXPECT_EQ(LoadingUI::Mode, LoadingUI::GameMode::CHALLENGE);
    EXPECT_EQ(LoadingUI::SubMode, LoadingUI::GameSubmode::VSCHALLENGE);
    // The seed comes from the challenge's id alone, so everyone who holds the same challenge races
    // the same track.
    EXPECT_EQ(LoadingUI::TrackGenerationSeed, LHelp::StringToHash("duel-1"));
    EXPECT_EQ(LoadingUI::PrescribedCar, schema::MetaGame::ROOKIE);
    EXPECT_EQ(LoadingUI::CurrentZone, schema::MetaGame::Zone(ChallengePageUI::ZoneOfChallenge("duel-1", 8)));

    // One step by hand gets the result on its way, and the frames that follow carry it to the
    // peer.
    engine::Routine push = bridge->ChallengePushResult(30.5f, 30.5f, nullptr, {9});
    push.Step();
    ASSERT_TRUE(RunUntil([&] { return !pushes.empty(); }, 20));
    EXPECT_EQ(pushes.back().raceTime, 30.5f);

    Finish(*record);
    ASSERT_TRUE(record->Win()) << "30.5 s beats the rival's 31.25 s";
    EXPECT_EQ(ChallengeHeaderItem::OutcomeOf(*record, *ChallengeConfig::Get("wildcard")),
              ChallengeHeaderItem::Outcome::Win);

    PopupRevealCard* reveal = AddReveal();
    // The verdict is set before the claims start, so the first claim to arrive is answered.
    verdicts["duel-1"] = 3;
    ChallengePageUI::StartOnHub(ChallengeHeaderItem::CollectRewardCo(record));
    // Both claims start before a frame runs, as with two quick taps, and only one of them may
    // count.
    ChallengePageUI::StartOnHub(ChallengeHeaderItem::CollectRewardCo(record));
    ASSERT_TRUE(RunUntil([&] { return player->CurrentChallenge.empty() && !page->Claiming; }, 20));
    // More frames after the record is gone give the second claim time to pay again, if it were
    // going to.
    RunFrames(30);
    EXPECT_EQ(Game::lowImportantData->TotalChallengesWon, 1) << "a second tap claims nothing more";
    EXPECT_EQ(reveal->ChestType(), ChallengeConfig::Get("wildcard")->Reward);
    EXPECT_EQ(ChallengePageUI::CurrentView, View::OFFERS);
}

TEST_F(ChallengeFlow, ADebugBuildReportsNetworkTroubleAsADebugLineOnlyWhileTheChatShows) {
    ChallengeChatUI* chat = page->chatUI.Get();
    ASSERT_TRUE(chat);
    auto said = std::make_shared<ChatData>();
    said->Id = 7;
    said->Message = "hi";
    chat->allMessages.push_back(said);

    // The setting is global, so it is kept here and put back before the last check.
    const bool debugBuild = host::Platform::IsDebugBuild();
    host::Platform::SetDebugBuild(true);
    chat->GetObject().SetActive(true);
    GameNetwork::HandleError("Restarting network");
    // Has to hold before the last line is read: without the report, back() would be the line put
    // in by hand.
    ASSERT_EQ(chat->allMessages.size(), 2u);
    const ChatData& report = *chat->allMessages.back();
    EXPECT_TRUE(report.Debug);
    EXPECT_EQ(report.Id, 8) << "one above the highest line shown";
    EXPECT_EQ(report.Message, "Restarting network");

    chat->GetObject().SetActive(false);
    GameNetwork::HandleError("hidden");
    // The chat is shown again so that only the build setting can hold back the next report.
    chat->GetObject().SetActive(true);
    host::Platform::SetDebugBuild(false);
    GameNetwork::HandleError("release");
    host::Platform::SetDebugBuild(debugBuild);
    EXPECT_EQ(chat->allMessages.size(), 2u) << "nothing while the chat is hidden, nothing in other builds";
}

TEST_F(ChallengeFlow, SlotRowPlatesDrawAtHalfTheirSizeOnceTheRowsAnimatorHasRun) {
    const std::shared_ptr<ChallengeData> record = Joined();
    ASSERT_TRUE(record);
    ASSERT_TRUE(RunUntil([&] { return record->DuelsNew.size() == 2; }, 20));
    page->Assign(player);
    // Refilled on each try, as the plates appear only once the page has drawn its rows.
    std::vector<NamePlate*> plates;
    ASSERT_TRUE(RunUntil(
        [&] {
            plates = page->GetObject().GetComponentsInChildren<NamePlate>();
            return plates.size() == 2;
        },
        20))
        << "both sides of the slot show a plate";
    // The row's idle state holds its parts' scales every frame; the plates must keep their half size through it.
    RunFrames(30);
    // The plates are looked up again because the page may have rebuilt its rows during the frames,
    // which would leave the earlier pointers dangling.
    for (NamePlate* plate : page->GetObject().GetComponentsInChildren<NamePlate>()) {
        const ChallengeDuelItem* row = plate->GetObject().GetComponentInParent<ChallengeDuelItem>();
        ASSERT_TRUE(row);
        // Both values are scales in the world, so dividing them cancels whatever the canvas and
        // other parents above the row contribute.
        const float relative = plate->GetObject().LossyScale().x / row->GetObject().LossyScale().x;
        EXPECT_NEAR(relative, 0.5f, 1e-4f) << plate->ShownName();
    }
}

TEST_F(ChallengeFlow, TheWinChestIsTheClaimedRecordsKindsWhateverTheHeaderShowsMeanwhile) {
    const std::shared_ptr<ChallengeData> record = Joined();
    ASSERT_TRUE(record);
    // Set before Finish(), which fetches the entries; the final state then has a rival without a
    // result.
    rivalTime = 0;
    Finish(*record);
    // No result was pushed, so the peer reports the player's time as 0. The time is set after
    // Finish() because its fetch would write the 0 over it.
    record->MyDuelData()->Result = 20;
    ui::MPBehaviour<GamePlayer>::NotifyChange(player);
    ASSERT_TRUE(record->Win()) << "the rival never raced";
    PopupRevealCard* reveal = AddReveal();
    auto* header = world.CreateObject("Header")->AddComponent<ChallengeHeaderItem>();
    // No verdict is set yet, so the claim stays open while the header changes its kind.
    ChallengePageUI::StartOnHub(ChallengeHeaderItem::CollectRewardCo(record));
    // The page is rebuilt on another kind before the servers answer.
    header->Assign(ChallengeConfig::Get("5vs5"));
    // Claims sent during these frames get no answer; one that arrives after the verdict is set
    // below does.
    RunFrames(10);
    verdicts["duel-1"] = 3;
    ASSERT_TRUE(RunUntil([&] { return player->CurrentChallenge.empty(); }, 20));
    RunFrames(5);
    // Silver is the wild card's chest: the reward follows the claimed record, not the kind the
    // header shows when the answer arrives.
    EXPECT_EQ(reveal->ChestType(), schema::MetaGame::Silver);
}

TEST_F(ChallengeFlow, AFailedRunIsRefundedOnceHoweverOftenOkIsPressedOrTheGameRestarted) {
    // Two cars a side: the player raced, nobody else did by the end, so the challenge failed with a result.
    kind = "2vs2";
    const std::shared_ptr<ChallengeData> record = Joined();
    ASSERT_TRUE(record);
    rivalTime = 0;
    // The player's own result has to reach the peer, since the final state is built from the last
    // push.
    engine::Routine push = bridge->ChallengePushResult(30, 30, nullptr, {});
    push.Step();
    ASSERT_TRUE(RunUntil([&] { return !pushes.empty(); }, 20));
    Finish(*record);
    ASSERT_TRUE(record->Error) << "the page marks it failed";
    const int64_t coins = player->SoftCurrency;
    const int64_t refund = Game::settings().ChallengeProblemRefundSoftCurrency;
    // With a refund of 0 the coin checks below would pass even if nothing were paid.
    ASSERT_GT(refund, 0);

    // Offline: Ok pressed, the game quit before the servers answered, and Ok pressed again after the restart.
    peer->UdpSilent = true;
    ChallengePageUI::StartOnHub(ChallengeHeaderItem::OkCo(record));
    RunFrames(30);
    EXPECT_EQ(player->SoftCurrency, coins) << "nothing is credited before the servers answer";
    // The quit: routines, queued requests and the bridge's memory are gone; the profile keeps the record.
    ChallengePageUI::StopHubRoutines();
    // A restart would empty the queue; without this the first claim could still go out and be
    // answered.
    network->ClearMessages();
    bridge->ChallengeClaimRewardState.clear();
    // The same record object lives on in this test, so the lock left by the interrupted Ok is
    // lifted by hand.
    record->UpdateLocked = false;
    peer->UdpSilent = false;
    verdicts["duel-1"] = 2;
    ChallengePageUI::StartOnHub(ChallengeHeaderItem::OkCo(record));
    // With the press before the restart this makes three in all. If each one paid, the balance
    // would rise by three refunds instead of one.
    ChallengePageUI::StartOnHub(ChallengeHeaderItem::OkCo(record));
    ASSERT_TRUE(RunUntil([&] { return player->CurrentChallenge.empty(); }, 20));
    RunFrames(30);
    EXPECT_EQ(player->SoftCurrency, coins + refund);
    EXPECT_EQ(Game::lowImportantData->TotalChallengesError, 1);
    EXPECT_EQ(Game::lowImportantData->TotalChallengesLost, 0);
}

TEST_F(ChallengeFlow, AWinOfAKindWithoutRewardEndsWithOkAndCountsAsWon) {
    const std::shared_ptr<ChallengeData> record = Joined();
    ASSERT_TRUE(record);
    rivalTime = 0;
    Finish(*record);
    record->MyDuelData()->Result = 20;
    ui::MPBehaviour<GamePlayer>::NotifyChange(player);
    ASSERT_TRUE(record->Win());
    // This local name hides the fixture's kind, which still tells the peer to play a wild card.
    const std::shared_ptr<ChallengeConfig> kind = ChallengeConfig::Get("wildcard");
    // The config is shared with everything that looks up the wild card, so the flag is put back
    // once the record is gone.
    kind->HasReward = false;
    verdicts["duel-1"] = 2;
    ChallengePageUI::StartOnHub(ChallengeHeaderItem::OkCo(record));
    ASSERT_TRUE(RunUntil([&] { return player->CurrentChallenge.empty(); }, 20));
    kind->HasReward = true;
    EXPECT_EQ(Game::lowImportantData->TotalChallengesWon, 1);
    EXPECT_EQ(Game::lowImportantData->TotalChallengesLost, 0);
}

TEST_F(ChallengeFlow, CancelEndsTheHubsJoinAndClaimSoNeitherActsOnALaterAnswer) {
    // While the peer is silent the join can't finish, so Cancel meets it halfway.
    peer->UdpSilent = true;
    page->Join(ChallengeConfig::Get("wildcard"), "");
    RunFrames(10);
    ASSERT_TRUE(page->Joining);
    page->Cancel();
    EXPECT_FALSE(page->Joining);
    peer->UdpSilent = false;
    // A record that the abandoned join asked for arrives anyway: nothing switches to it.
    DefaultHandlers::ChallengeRaceHandler(wire::Encode(Record("me", -1, 0), 0, wire::Platform::Other));
    RunFrames(30);
    EXPECT_EQ(ChallengePageUI::CurrentView, View::OFFERS);

    // A claim left waiting takes no verdict after the cancel, not even its own.
    ASSERT_EQ(player->CurrentChallenge.size(), 1u);
    // The late record was still stored with the player. It serves the second half of the test,
    // made up by hand as a failed run with a result, which is what Ok would refund.
    const std::shared_ptr<ChallengeData> record = player->CurrentChallenge.front();
    record->Error = true;
    record->Duels = record->DuelsNew;
    record->Duels[0]->Result = 30;
    const int64_t coins = player->SoftCurrency;
    ChallengePageUI::StartOnHub(ChallengeHeaderItem::OkCo(record));
    RunFrames(10);
    // The claim is waiting without a verdict at this point. The verdict set next would pay the
    // refund if the routine were still running.
    page->Cancel();
    verdicts["duel-1"] = 2;
    RunFrames(60);
    EXPECT_EQ(player->SoftCurrency, coins);
    EXPECT_FALSE(page->Claiming);
}

TEST_F(ChallengeFlow, TheDailysJoinOutlivesTheSettingsThatAPauseReloadsMeanwhile) {
    // Back from a pause the game reloads its settings, which frees the ones the join began with: the join, still
    // waiting for the server, goes on with the daily it asked for (the sanitizers saw it read the freed config).
    peer->UdpSilent = true;
    ASSERT_TRUE(Game::settings().DailyChallenge);
    page->Assign(player);
    page->JoinDaily();
    RunFrames(10);
    // The join has to be under way when the settings are replaced, or the test would prove
    // nothing.
    ASSERT_TRUE(page->Joining);
    Game::ResetSettings();
    ASSERT_TRUE(Game::settings().DailyChallenge);
    // The peer is still silent, so the daily's record is put in place directly. The waiting join
    // has to notice it and finish.
    player->CurrentDailyChallenges = {std::make_shared<DailyChallengeData>()};
    RunFrames(10);
    EXPECT_FALSE(page->Joining);
    EXPECT_EQ(ChallengePageUI::CurrentView, View::DAILY);
}

TEST_F(ChallengeFlow, TheDailysJoinWaitsForADuelsUpdateOnItsWayInsteadOfBeingLostBesideIt) {
    // The servers leave a duel's update unanswered for now and give the daily's join its record.
    const std::string dailyName = Game::settings().DailyChallenge->Name;
    // Takes over from the fixture's race handler: only a request for the daily gets an answer, and
    // a duel's update stays open in the client's queue.
    peer->On(Type::ChallengeRace, [&](const Datagram& request) -> std::vector<Datagram> {
        const auto asked = wire::Decode<wire::ChallengeRace>(request);
        if (asked.body.status != wire::ChallengeRace::DailyStatus) return {};
        wire::ChallengeRace day;
        day.challengeType = dailyName;
        day.userId = "me";
        day.status = wire::ChallengeRace::DailyStatus;
        // 3600 beyond the present keeps the daily's time in the future when the record arrives.
        day.timestamp = LHelp::ToTimestamp(engine::Date::Now()) + 3600;
        return {wire::Encode(day, asked.weakId, wire::Platform::Other)};
    });
    // A pushed notice has the duel's update on its way when the player taps the daily's tile.
    auto update = std::make_shared<GameMessage>(Type::ChallengeRace, nullptr, true, GameMessage::TransportMode::Any);
    GameMessage::ChallengeRace(*update, "duel-1", kind, wire::ChallengeRace::UpdateStatus, 0, "Me", "", nullptr, 0.0f,
                               0.0f, schema::MetaGame::ROOKIE, {});
    // The update is queued before the tap, so the join finds a message of the same type ahead of
    // it.
    ASSERT_TRUE(network->SendMessage(update, false));
    page->Assign(player);
    page->JoinDaily();
    // The peer would answer the daily at once, so a record within these frames would mean that the
    // join had not waited.
    RunFrames(60);
    EXPECT_TRUE(page->Joining);
    EXPECT_TRUE(player->CurrentDailyChallenges.empty());

    // Taking the message out of the queue stands in for an update that has been answered.
    network->RemoveMessage(*update);
    EXPECT_TRUE(RunUntil([&] { return !player->CurrentDailyChallenges.empty(); }, 10))
        << "the join went out once the update had left the queue";
    // The record arrives first; the page needs a little longer to end the join and switch its
    // view.
    RunFrames(2);
    EXPECT_FALSE(page->Joining);
    EXPECT_EQ(ChallengePageUI::CurrentView, View::DAILY);
}

TEST_F(ChallengeFlow, AnEndedDailyOffersNeitherItsDebugEndNorTheCancelThatWouldDropItsPrize) {
    // The button that shortens the challenge is a development part. In another build it could be
    // hidden for that reason alone, which would say nothing about the ended state.
    host::Platform::SetDebugBuild(true);
    auto daily = std::make_shared<DailyChallengeData>();
    daily->ID = 1780000000;
    daily->Version = GamePlayer::Version;
    daily->EndTime = GamePlayer::Now(true).AddSeconds(600).ToBinary();
    player->CurrentDailyChallenges = {daily};
    ChallengePageUI::CurrentView = View::DAILY;
    ASSERT_EQ(page->DevelopmentOnly.size(), 1u);
    // front() is sound because the size was checked just before, and it is the only part in the
    // list.
    const engine::Ref<engine::Object> shorten = page->DevelopmentOnly.front();
    struct Case {
        const char* what;
        int endsInSeconds;
        bool finalBoard;
        // One flag serves both buttons, as the cancel and the debug end have to come and go
        // together.
        bool offered;
    };
    // Once the daily has ended, the final board makes no difference: both buttons stay hidden
    // before and after it arrives.
    for (const Case& state : {Case{"running", 600, false, true}, Case{"ended, board on its way", -60, false, false},
                              Case{"ended, board in", -60, true, false}}) {
        daily->EndTime = GamePlayer::Now(true).AddSeconds(state.endsInSeconds).ToBinary();
        daily->UpdatedAfterEnd = state.finalBoard;
        page->Assign(player);
        ASSERT_EQ(page->shownState, ChallengePageUI::State::Daily) << state.what;
        EXPECT_EQ(page->CancelButton->ActiveSelf(), state.offered) << state.what;
        EXPECT_EQ(shorten->ActiveSelf(), state.offered) << state.what;
    }
}

TEST_F(ChallengeFlow, AnEndedOrReplacedDuelNoLongerOffersItsDebugEnd) {
    host::Platform::SetDebugBuild(true);
    const std::shared_ptr<ChallengeData> record = Joined();
    ASSERT_TRUE(record);
    ASSERT_EQ(page->DevelopmentOnly.size(), 1u);
    const engine::Ref<engine::Object> shorten = page->DevelopmentOnly.front();
    // Kept so that the end can be restored before the own entry is removed; each check then has a
    // single reason for hiding the button.
    const int64_t running = record->EndTime;
    // Draws the page anew before reading the button, and checks that the page still shows the
    // challenge, so a hidden button can't come from another state.
    const auto shows = [&] {
        page->Assign(player);
        EXPECT_EQ(page->shownState, ChallengePageUI::State::Challenge);
        return shorten->ActiveSelf();
    };
    EXPECT_TRUE(shows()) << "running";
    record->EndTime = GamePlayer::Now(true).AddSeconds(-60).ToBinary();
    EXPECT_FALSE(shows()) << "ended on the clock, final state still on its way";
    record->EndTime = running;
    // The peer sends the player's place first, so the first entry is the player's own. The check
    // below confirms that it was the one removed.
    record->DuelsNew.erase(record->DuelsNew.begin());
    ASSERT_TRUE(record->IsMyDataExpired());
    EXPECT_FALSE(shows()) << "the own entry replaced";
}

TEST_F(ChallengeFlow, EachStateShowsOnlyItsOwnPartsAndTheChatBarLeavesTheLastRowsClear) {
    // Two helpers because some parts are components and others plain objects. A part that is not
    // set counts as not shown.
    const auto shown = [](const auto& part) { return part && part->GetObject().ActiveSelf(); };
    const auto shownObject = [](const engine::Ref<engine::Object>& part) { return part && part->ActiveSelf(); };
    const std::shared_ptr<ChallengeData> record = Joined();
    ASSERT_TRUE(record);
    page->Assign(player);
    ASSERT_EQ(page->shownState, ChallengePageUI::State::Challenge);
    EXPECT_TRUE(shown(page->ChallengeHeader));
    EXPECT_TRUE(shownObject(page->DuelItems));
    EXPECT_TRUE(shown(page->chatUI));
    EXPECT_FALSE(shown(page->DailyOfferItem));
    EXPECT_FALSE(shownObject(page->ChallengesProcessing));
    ASSERT_TRUE(shownObject(page->InputBar));
    // The bottom padding grows with the input bar, so the bar does not cover the last rows.
    EXPECT_EQ(page->Content->Padding.w, float(page->BottomSpaceWithInputBar));
    EXPECT_FALSE(page->duelItems.empty());

    // Setting the view draws nothing by itself; the Assign after it makes the page follow.
    ChallengePageUI::CurrentView = View::OFFERS;
    page->Assign(player);
    ASSERT_EQ(page->shownState, ChallengePageUI::State::Offers);
    EXPECT_FALSE(shown(page->ChallengeHeader));
    EXPECT_FALSE(shownObject(page->DuelItems));
    EXPECT_FALSE(shown(page->chatUI));
    EXPECT_FALSE(shownObject(page->TotalResults));
    EXPECT_TRUE(shown(page->DailyOfferItem));
    EXPECT_TRUE(shownObject(page->FriendManagement)) << "a signed-in player has the friend bar";
    EXPECT_FALSE(shownObject(page->InputBar));
    EXPECT_EQ(page->Content->Padding.w, float(page->BottomSpaceWithoutInputBar));
    // The rows of the state just left are removed from the list, not merely hidden.
    EXPECT_TRUE(page->duelItems.empty());
    EXPECT_FALSE(page->offerItems.empty());

    // The flag alone puts the page into its waiting state, although the view is still OFFERS and
    // no join is running.
    page->Joining = true;
    page->Assign(player);
    ASSERT_EQ(page->shownState, ChallengePageUI::State::Processing);
    EXPECT_TRUE(shownObject(page->ChallengesProcessing));
    EXPECT_FALSE(shown(page->DailyOfferItem));
    EXPECT_FALSE(shownObject(page->FriendManagement));
    EXPECT_TRUE(page->offerItems.empty());
    page->Joining = false;
}

TEST_F(ChallengeFlow, TheSendButtonIsReadyOnlyWithATypedLineAndNoLineOnItsWay) {
    const std::shared_ptr<ChallengeData> record = Joined();
    ASSERT_TRUE(record);
    page->Assign(player);
    auto* bar = page->InputBar ? page->InputBar->GetComponent<ChatInputBar>() : nullptr;
    ASSERT_TRUE(bar && bar->Field && bar->SendButton);
    engine::Button* send = bar->SendButton->GetObject().GetComponent<engine::Button>();
    ASSERT_TRUE(send);
    // Compares sprites by name, so the visible face and the button's Interactable flag are checked
    // separately.
    const auto face = [&] { return bar->SendButton->Sprite.Name(); };
    EXPECT_EQ(face(), page->chatUI->ChatSendButtonDisabled.Name()) << "nothing typed yet";
    EXPECT_FALSE(send->Interactable);

    bar->Field->SetText("   ");
    EXPECT_EQ(face(), page->chatUI->ChatSendButtonDisabled.Name()) << "blanks are no line";
    bar->Field->SetText("Good luck!");
    EXPECT_EQ(face(), page->chatUI->ChatSendButtonEnabled.Name());
    EXPECT_TRUE(send->Interactable);

    // The line goes out and waits for the room's echo, which this server never sends.
    bar->Send();
    // Holds a value from sending until the room repeats the line; as long as it does, no other
    // line may go out.
    EXPECT_TRUE(page->chatUI->waitingForMessage.has_value());
    // This text alone would enable the button, just as the first line did, so only the waiting
    // line can keep it disabled.
    bar->Field->SetText("And another");
    EXPECT_EQ(face(), page->chatUI->ChatSendButtonDisabled.Name()) << "one line at a time";
    EXPECT_FALSE(send->Interactable);
}

TEST_F(ChallengeFlow, ARecordOfAKindNoLongerOfferedIsDroppedAndTheOffersShow) {
    // The record goes straight into the player's list, as a saved profile could still hold one
    // whose kind has been withdrawn.
    auto gone = std::make_shared<ChallengeData>();
    gone->ID = "old";
    gone->Name = "retired-kind";
    gone->OwnRecordId = "me";
    player->CurrentChallenge.push_back(gone);
    ChallengePageUI::CurrentView = View::CHALLENGE;
    ChallengePageUI::CurrentViewID = 0;
    // Drawing the page is enough to drop the record, and the view has to move with it, since index
    // 0 then points at nothing.
    page->Assign(player);
    EXPECT_TRUE(player->CurrentChallenge.empty());
    EXPECT_EQ(ChallengePageUI::CurrentView, View::OFFERS);
    EXPECT_EQ(page->shownState, ChallengePageUI::State::Offers);
}

TEST_F(ChallengeFlow, AReplacedPlayersOkLocksTheKindUntilTheChallengesEnd) {
    const std::shared_ptr<ChallengeData> record = Joined();
    ASSERT_TRUE(record);
    // Without the player's own entry in the newest state, the record counts as one in which the
    // player was replaced.
    record->DuelsNew.erase(record->DuelsNew.begin());
    ASSERT_TRUE(record->IsMyDataExpired());
    // The header is never assigned a kind; Ok works on the record in focus, which Joined() left on
    // the page.
    auto* header = world.CreateObject("Header")->AddComponent<ChallengeHeaderItem>();
    header->Ok();
    EXPECT_TRUE(player->CurrentChallenge.empty());
    EXPECT_TRUE(ChallengeTimeLock::IsChallengeExpireLocked("wildcard"));
    // The lock goes by kind and lasts until the record's own end. The test still holds the record,
    // so its end can be read after the player has lost it.
    EXPECT_EQ(ChallengeTimeLock::IsChallengeExpireLockedEndTime("wildcard"), record->EndTime);
    EXPECT_EQ(claims, 0) << "nothing to claim";
}

TEST_F(ChallengeFlow, InReleaseBuildsTheMapShowsItsCancelOnlyAfterTheWait) {
    player->CurrentMapChallenges.push_back(std::make_shared<MapChallenge>());
    page->Assign(player);
    ASSERT_EQ(page->shownState, ChallengePageUI::State::Map);
    ASSERT_TRUE(page->CancelButton);
    EXPECT_FALSE(page->CancelButton->ActiveSelf());
    // Renders come every second or so; none may hide what the wait has shown, nor show it early.
    for (int second = 0; second < 60; ++second) {
        // The condition is never true, so this always runs its full time.
        RunUntil([] { return false; }, 1);
        ui::MPBehaviour<GamePlayer>::NotifyChange(player);
    }
    EXPECT_FALSE(page->CancelButton->ActiveSelf()) << "a minute is not the wait";
    // With the first loop this makes 121 seconds, so the button may appear after the first minute
    // but no later than about two.
    for (int second = 0; second < 61; ++second) {
        RunUntil([] { return false; }, 1);
        ui::MPBehaviour<GamePlayer>::NotifyChange(player);
    }
    EXPECT_TRUE(page->CancelButton->ActiveSelf());
}

} // namespace
