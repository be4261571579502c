/*
 * Spawns the map challenge screen and its offer tile from their templates and checks what they
 * show, open and pay. The screen tests share one entry that set-up puts in the player's
 * CurrentMapChallenges: a test edits its info, state or flags, calls Refresh to hand it to the
 * screen, then reads the widgets back. Spots have ids from 1, while GetNode, the state's arrays
 * and PlayerPositions count from 0, hence the many "- 1". The player, the localization and two
 * values of MapChallengeUI are statics, so set-up writes them before a test relies on them.
 */
#include "../core/HubWorld.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/animation/Animator.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Text.h"
#include "engine/scene/Object.h"
#include "model/Card.h"
#include "model/MapChallenge.h"
#include "model/MapChallengeSettings.h"
#include "profile/GamePlayer.h"
#include "social/MapChallengeUI.h"
#include "social/map/MapChallengeCar.h"
#include "social/map/MapChallengeOfferItem.h"
#include "social/map/MapChallengePlayerIndicator.h"
#include "social/map/MapNode.h"
#include "social/map/MapRoad.h"
#include "ui/Localization.h"
#include "ui/ViewRefs.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <optional>
#include <set>

using testsupport::HubWorld;

namespace {

// Also the index of the player in the match's player list, in PlayerPositions and in
// BlueStartingNodes. It has to stay below the layout's PlayerCount, since higher numbers belong to
// red.
constexpr int32_t Me = 1; ///< The player is blue player "b".

/// The map screen spawned into a board-wide rectangle, bound to a running match of the shipped layout.
class MapScreen : public testing::Test {
protected:
    HubWorld game;
    std::shared_ptr<GamePlayer> player = std::make_shared<GamePlayer>();
    std::shared_ptr<MapChallenge> entry = std::make_shared<MapChallenge>();
    // Borrowed from the spawned object, which lives in the hub's world; null until SetUp has found
    // the component.
    MapChallengeUI* screen = nullptr;
    // Points into the global settings, so the tests only read it.
    const MapChallengeSettings* layout = nullptr;

    // Leaves the entry without info, state or a started flag, so a test that only calls Refresh
    // gets the join view. A failed ASSERT here keeps the test body from running, so the tests may
    // use screen and layout without checking them.
    void SetUp() override {
        Game::localization = schema::Localization::LoadDefaultValues();
        game.SpawnHub();
        player->CloudKitID = "me";
        Game::gamePlayer = player;
        layout = Game::settings().MapChallengeSettings.at(0).get();
        engine::Object* holder = game.World.CreateObject("Holder");
        auto* area = holder->AddComponent<engine::RectTransform>();
        area->SetSizeDelta({702, 4000});
        engine::Object* made = game.Templates.Spawn("map/Screen", holder);
        ASSERT_NE(made, nullptr);
        made->SetActive(true);
        screen = made->GetComponent<MapChallengeUI>();
        ASSERT_NE(screen, nullptr);
        // While this is false, a started entry that has no map yet is dropped on Refresh, so the
        // tests that need such an entry depend on it being true.
        MapChallengeUI::StartedMatching = true;
        // Reset here and again in TearDown, because the static would carry one test's selection
        // into the next test's screen.
        MapChallengeUI::LastContext = -1;
        entry->Id = layout->Id;
        player->CurrentMapChallenges.push_back(entry);
    }
    void TearDown() override { MapChallengeUI::LastContext = -1; }

    // Turns an offset from the player's clock into the binary time form the match data stores:
    // In(900) is an end a quarter of an hour ahead, In(-10) one that has already passed.
    int64_t In(double seconds) const { return GamePlayer::Now(true).AddSeconds(seconds).ToBinary(); }

    /// Every place filled, every player standing on a start spot, every spot neutral.
    void StartMatch() {
        entry->started = true;
        entry->info = MapChallenge::Info{};
        entry->info->Type = layout->Id;
        entry->info->ID = "match7";
        entry->info->EndTime = In(900);
        // Numbers run through blue first, then red: with three a side, 0 to 2 are blue and 3 to 5
        // red. Number 1 gets the id "me", the same one SetUp gave the player.
        for (int32_t number = 0; number < 2 * layout->PlayerCount; ++number)
            entry->info->Players.emplace_back(number == Me ? "me" : "p" + std::to_string(number),
                                              "Driver " + std::to_string(number), "00_Default");
        // CarTypes here and Garage below hold one element per garage place, so both take their
        // length from GarageSetup.
        entry->info->CarTypes.assign(layout->GarageSetup.size(), schema::MetaGame::ROOKIE);
        entry->state = MapChallenge::State{};
        for (int32_t number = 0; number < 2 * layout->PlayerCount; ++number) {
            // Red's numbers begin at 3, so number 4 takes RedStartingNodes[1]. The offset is the
            // size of the blue side and fits a layout with three players a side.
            const int32_t start = number < layout->PlayerCount ? layout->BlueStartingNodes[size_t(number)]
                                                               : layout->RedStartingNodes[size_t(number - 3)];
            // The fields are the spot left, the spot headed for and the arrival time. Equal spots
            // with time 0 mean standing still; a trip looks like {3, 6, In(22.5)}.
            entry->state->PlayerPositions.push_back({start - 1, start - 1, 0});
        }
        // A default Node is neutral, which the running map test checks on spot 7. Both arrays need
        // one element per spot, because they are indexed by id - 1.
        entry->state->Nodes.assign(size_t(layout->NodeCount), MapChallenge::Node{});
        entry->state->NodesAttackers.assign(size_t(layout->NodeCount), MapChallenge::Node{});
        entry->state->Garage.assign(layout->GarageSetup.size(), 0);
        // The blue start spots are blue's, the red ones red's.
        for (int32_t id : layout->BlueStartingNodes)
            entry->state->Nodes[size_t(id - 1)].TakenBy = 0;
        // TakenBy holds a player number, not a side: 0 is the first blue player and 3 the first
        // red one.
        for (int32_t id : layout->RedStartingNodes)
            entry->state->Nodes[size_t(id - 1)].TakenBy = 3;
    }
    void Refresh() { screen->Assign(entry); }
    /// A running match whose team has collected `collected` cards of the first garage place, `claimed` of them by
    /// the player; its tile, or none.
    MapChallengeCar* FirstGaragePlace(int32_t collected, int32_t claimed) {
        StartMatch();
        entry->state->Garage[0] = collected;
        // StartMatch does not fill carInfo, so the entry has to go through the screen once before
        // ClaimedCount can be written. The second Refresh then shows the claimed count.
        Refresh();
        entry->carInfo[0].ClaimedCount = claimed;
        Refresh();
        return screen->cars.empty() ? nullptr : screen->cars[0].Get();
    }
    // Takes the id as the player sees it: Select(4) opens the details of GetNode(3).
    void Select(int32_t id) { screen->SetContext(screen->GetNode(id - 1)); }
    std::string Text(const engine::Ref<engine::Text>& text) const { return text ? text->Content : "<none>"; }
    // Reads the object's own switch and not its parents'. A missing object counts as hidden, so
    // EXPECT_FALSE(Shown(x)) also passes when x is not there.
    bool Shown(const engine::Object* object) const { return object && object->ActiveSelf(); }
    template <class T>
    bool Shown(const engine::Ref<T>& target) const {
        // An Object reference is asked directly, while a component is judged by the object it sits
        // on. The branch is chosen at compile time, so the code of the other one is not
        // instantiated for T.
        if constexpr (std::is_same_v<T, engine::Object>)
            return Shown(target.Get());
        else
            return target && Shown(&target->GetObject());
    }
    std::string Key(const char* key) const { return ui::Localized(key); }
};

TEST_F(MapScreen, TheBoardHoldsOneViewPerSpotAndRoadOfTheActiveLayout) {
    ASSERT_EQ(int32_t(screen->Nodes.size()), layout->NodeCount);
    ASSERT_EQ(layout->NodePositions.size(), size_t(layout->NodeCount));
    std::set<int32_t> ids;
    for (const engine::Ref<MapNode>& node : screen->Nodes) {
        ASSERT_TRUE(node);
        ids.insert(node->ID());
        const auto* rect = node->GetObject().GetComponent<engine::RectTransform>();
        EXPECT_EQ(rect->AnchorMin, layout->NodePositions[size_t(node->ID() - 1)]) << node->ID();
        // The template may hold more pin places than the layout has players, but never fewer, or a
        // full spot would have no room for a pin.
        EXPECT_GE(int32_t(node->Blue.size()), layout->PlayerCount);
        EXPECT_GE(int32_t(node->Red.size()), layout->PlayerCount);
    }
    // As many different ids as spots, with 1 the smallest and NodeCount the largest, leaves no
    // room for a gap or a duplicate.
    EXPECT_EQ(int32_t(ids.size()), layout->NodeCount);
    EXPECT_EQ(*ids.begin(), 1);
    EXPECT_EQ(*ids.rbegin(), layout->NodeCount);

    ASSERT_EQ(screen->Roads.size(), layout->RoadDistances.size());
    std::set<int32_t> roads;
    for (const engine::Ref<MapRoad>& road : screen->Roads) {
        ASSERT_TRUE(road);
        const int32_t id = road->GetRoadID(*layout);
        ASSERT_GE(id, 0);
        roads.insert(id);
        // Keeps one direction per road: Node1 is the end with the lower id. Progress and pin
        // positions are measured along the path from that end.
        EXPECT_LT(road->Node1->ID(), road->Node2->ID()) << id;
        // The drawn path runs from the lower spot to the other.
        EXPECT_EQ(road->path.front(), layout->NodePositions[size_t(road->Node1->ID() - 1)]) << id;
        // The first point must match exactly, the last only within 1e-4, which leaves room for
        // rounding along the path.
        EXPECT_LT(glm::distance(road->path.back(), layout->NodePositions[size_t(road->Node2->ID() - 1)]), 1e-4f);
    }
    // Equal counts mean that no two views stand for the same road.
    EXPECT_EQ(roads.size(), layout->RoadDistances.size());
}

TEST_F(MapScreen, ARoadsChannelsFollowItsLookProgressAndRoute) {
    MapRoad& road = *screen->Roads.at(0);
    const float scroll = road.repeatV;
    // Alpha carries the progress, and both -1 and 0 give a full 1. Green carries the direction:
    // 0.9 forward and 0.1 back on a plain road, 0.7 and 0.3 on a highlighted one. Blue is the
    // road's repeatV except in the one case highlighted with hlDirection set, where it is 0.
    const struct {
        float progress;
        bool direction, highlighted, hlDirection;
        float alpha, green, blue;
    } cases[] = {
        {-1, true, false, false, 1, 0.9f, scroll},         {0.75f, true, false, false, 0.75f, 0.9f, scroll},
        {0.25f, false, false, false, 0.25f, 0.1f, scroll}, {-1, true, true, true, 1, 0.7f, 0},
        {-1, false, true, false, 1, 0.3f, scroll},         {0, true, true, false, 1, 0.7f, scroll},
    };
    for (const auto& c : cases) {
        // One road goes through all the cases, so both calls are made each time; otherwise a
        // highlight from an earlier case would leak into the next.
        road.SetHighlighted(c.highlighted, c.hlDirection);
        road.SetProgress(c.progress, c.direction);
        EXPECT_NEAR(road.currentColor.a, c.alpha, 1e-5f) << c.progress;
        EXPECT_NEAR(road.currentColor.g, c.green, 1e-5f) << c.progress;
        EXPECT_NEAR(road.currentColor.b, c.blue, 1e-5f) << c.progress;
        // The icon has to receive the packed values too, as currentColor alone draws nothing.
        EXPECT_EQ(road.Icon->Color, road.currentColor);
    }
    // Red is the channel that tells an open road from a blocked one, and the map tests below read
    // it for that purpose.
    road.SetNormal();
    EXPECT_EQ(road.currentColor.r, road.Usable.r);
    road.SetBlocked();
    EXPECT_EQ(road.currentColor.r, road.Blocked.r);
}

// The entry has no info or state here, so what the board shows comes from the layout's tutorial
// spots and not from a match.
TEST_F(MapScreen, TheJoinViewShowsTheRewardAndTheSampleSpots) {
    Refresh();
    EXPECT_TRUE(Shown(screen->Header));
    EXPECT_FALSE(Shown(screen->GarageObject));
    EXPECT_NE(Text(screen->RewardPreviewText).find(Key("Chest_Gold")), std::string::npos);
    EXPECT_NE(Text(screen->Tutorial1Text).find("30"), std::string::npos) << Text(screen->Tutorial1Text);
    MapNode& sample = *screen->GetNode(layout->Tutorial2Node - 1);
    EXPECT_TRUE(Shown(sample.ChestIconNormal));
    MapNode& held = *screen->GetNode(layout->Tutorial3Node - 1);
    EXPECT_EQ(held.Icon->Color, held.StateColors[1]);
    // The board acts as if blue held just the one tutorial spot: a road with either end there is
    // open, and the rest are blocked.
    for (const engine::Ref<MapRoad>& road : screen->Roads) {
        const bool touchesHeld = road->Node1.Get() == &held || road->Node2.Get() == &held;
        EXPECT_EQ(road->currentColor.r, touchesHeld ? road->Usable.r : road->Blocked.r);
    }
}

TEST_F(MapScreen, AMatchStartedBeforeARestartIsDroppedWhileItGathersPlayers) {
    // Started but without info or state, which is an entry still waiting for its players. With
    // StartedMatching false as well, the screen removes it from the player's list.
    entry->started = true;
    MapChallengeUI::StartedMatching = false;
    Refresh();
    EXPECT_TRUE(player->CurrentMapChallenges.empty());
}

TEST_F(MapScreen, TheRunningMapColoursSpotsOpensRoadsAndPlacesPins) {
    StartMatch();
    Refresh();
    // The two numbers count the spots each side holds. StartMatch gives both sides their three
    // start spots, so the score is level and neither winning mark may show.
    EXPECT_EQ(Text(screen->LeftText), "3");
    EXPECT_EQ(Text(screen->RightText), "3");
    EXPECT_FALSE(Shown(screen->WinningLeft));
    EXPECT_FALSE(Shown(screen->WinningRight));
    // Index 0 is spot 1, a blue start spot, and index 6 further down is spot 7, which nobody
    // holds. StateColors[1] is therefore the blue look and StateColors[0] the neutral one.
    const MapNode& blueHome = *screen->GetNode(0);
    EXPECT_EQ(blueHome.Icon->Color, blueHome.StateColors[1]);
    const MapNode& middle = *screen->GetNode(6);
    EXPECT_EQ(middle.Icon->Color, middle.StateColors[0]);
    // Roads touching a blue spot are open to the player, the others blocked.
    EXPECT_EQ(screen->GetRoad(2, 4)->currentColor.r, 1);
    EXPECT_EQ(screen->GetRoad(7, 10)->currentColor.r, 0);
    ASSERT_EQ(screen->playerIndicators.size(), size_t(2 * layout->PlayerCount));
    // The own pin (blue "b") stands in a blue place of its start spot.
    ASSERT_TRUE(screen->myIndicator);
    EXPECT_EQ(screen->myIndicator->Text->Content, "b");
    const MapNode& start = *screen->GetNode(layout->BlueStartingNodes[Me] - 1);
    // Places fill by arrival and not by player number: player 1 is alone on the start spot and so
    // stands in Blue[0].
    EXPECT_EQ(screen->myIndicator->GetObject().Parent(), &start.Blue[0]->GetObject());
    // Red players stand on red spots: no attack mark anywhere.
    for (const engine::Ref<MapNode>& node : screen->Nodes)
        EXPECT_FALSE(Shown(node->AttackIndicator)) << node->ID();
}

TEST_F(MapScreen, ATravellingPinRidesItsRoadAndTheRoadShowsTheOwnProgress) {
    StartMatch();
    // The player drives from 4 to 7 (90 s) with 22.5 s left: three quarters of the way.
    entry->state->PlayerPositions[Me] = {3, 6, In(22.5)};
    // MyRoute lists ids from 1 while PlayerPositions holds indexes from 0, so {4, 7} and {3, 6}
    // describe the same trip.
    entry->MyRoute = {4, 7};
    Refresh();
    MapRoad& road = *screen->GetRoad(4, 7);
    // Progress is the share of the travel time already used: (90 - 22.5) / 90 = 0.75. The
    // tolerance of 0.001 is worth 0.09 s of that road, room for the clock to move on between In
    // and Refresh.
    EXPECT_NEAR(road.progress, 0.75f, 1e-3f);
    EXPECT_TRUE(road.direction);
    const glm::vec2 point = road.GetOffset(0.75f);
    // GetOffset answers in the road's own space, so the point is taken to world space before it is
    // compared with the pin, which may hang under another parent.
    const glm::vec3 expected = road.GetObject().TransformPoint({point, 0});
    EXPECT_LT(glm::distance(screen->myIndicator->GetObject().WorldPosition(), expected), 0.5f);

    // The other way round the pin sits a quarter of the way from 4.
    entry->state->PlayerPositions[Me] = {6, 3, In(22.5)};
    entry->MyRoute = {7, 4};
    Refresh();
    // The path is laid from the lower spot, so a trip from 7 that is three quarters done sits at 1
    // - 0.75 = 0.25 along it.
    const glm::vec3 back = road.GetObject().TransformPoint({road.GetOffset(0.25f), 0});
    EXPECT_LT(glm::distance(screen->myIndicator->GetObject().WorldPosition(), back), 0.5f);
}

TEST_F(MapScreen, TheSelectedSpotOffersWhatThePlayerCanDoThere) {
    StartMatch();
    Refresh();
    const int32_t home = layout->BlueStartingNodes[Me];
    // Each row sets up one spot and names the localization keys expected on the button and in the
    // status line. A null status is not compared, because the travel text contains a time.
    const struct {
        const char* name;
        int32_t spot;
        int32_t packType; // -1 none
        int32_t holder;   // player number, -1 neutral
        const char* action;
        const char* status;
    } cases[] = {
        {"own spot with a crate", home, MapChallenge::ChestInfo::Claimable, 0, "MCCLAIM", "MCCLAIMDESC"},
        {"own spot with a coming crate", home, MapChallenge::ChestInfo::Coming, 0, "MCRACE", "MCDEFEND"},
        {"own spot taken by red", home, -1, 4, "MCRACE", "MCDEFEND"},
        {"own spot neutral", home, -1, -1, "MCRACE", "MCATTACK"},
        {"a spot next to blue", 4, -1, -1, "MCTRAVEL", nullptr},
    };
    for (const auto& c : cases) {
        entry->state->ChestInfos.clear();
        // The crate refers to its spot by index, hence the - 1, and its time lies a minute ahead.
        if (c.packType >= 0) entry->state->ChestInfos.push_back({c.packType, c.spot - 1, In(60)});
        // The home spot goes back to blue before the row's holder is written. In the rows about
        // home the second write wins; in the row about spot 4 home stays blue, so the player has a
        // place to travel from.
        entry->state->Nodes[size_t(home - 1)].TakenBy = 0;
        entry->state->Nodes[size_t(c.spot - 1)].TakenBy = c.holder;
        // There is no Refresh after the state was edited: selecting the spot has to rebuild the
        // details from the entry by itself.
        Select(c.spot);
        EXPECT_TRUE(Shown(screen->NodeDetails)) << c.name;
        EXPECT_TRUE(Shown(screen->ActionButton)) << c.name;
        EXPECT_EQ(Text(screen->ActionText), Key(c.action)) << c.name;
        if (c.status) EXPECT_EQ(Text(screen->NodeStatus), Key(c.status)) << c.name;
        EXPECT_EQ(Text(screen->NodeNumber), std::to_string(c.spot)) << c.name;
    }
    // The route there is shown and its time given.
    Select(4);
    // Only the number is searched for, since the words around it come from the localization.
    EXPECT_NE(Text(screen->NodeStatus).find("130"), std::string::npos) << Text(screen->NodeStatus);
    EXPECT_TRUE(screen->GetRoad(2, 4)->hightlighted);
    // A spot no usable road leads to: no travel.
    Select(13);
    EXPECT_EQ(Text(screen->NodeStatus), Key("MCCANTTRAVEL"));
    // A refused trip is told by the inactive colour behind the button, not by hiding the button.
    EXPECT_EQ(screen->ActionBG->Color, screen->ActionBGInactive);
}

TEST_F(MapScreen, TheResultPlaysOnceAndCollectingPaysByResult) {
    StartMatch();
    // The match is over only in the data: its end lies ten seconds back and the state is marked as
    // updated since then.
    entry->info->EndTime = In(-10);
    entry->UpdatedAfterEnd = true;
    entry->state->Nodes[6].TakenBy = 0; // blue 4, red 3
    entry->state->Nodes[5].TakenBy = 4; // 4 to 4: a draw
    Refresh();
    EXPECT_TRUE(Shown(screen->Rewards));
    EXPECT_EQ(Text(screen->CollectButtonText), Key("COLLECTREWARD"));
    // Long enough for the result animation to pass the point where it reports the result as seen
    // and to settle in its loop.
    game.Frames(90);
    // Set again after running frames, so that the payout below is checked on this player whatever
    // the hub's updates did to the static.
    Game::gamePlayer = player;
    EXPECT_TRUE(entry->SawResult) << "the animation reports the result seen before its loop";
    EXPECT_TRUE(screen->animator->IsInState("DrawLoop"));

    const int64_t before = player->SoftCurrency;
    screen->CollectReward();
    EXPECT_EQ(player->SoftCurrency, before + layout->DrawSCReward);
    EXPECT_TRUE(player->CurrentMapChallenges.empty());
    // The first call took the entry off the list, so a second press must leave the currency where
    // it was.
    screen->CollectReward();
    EXPECT_EQ(player->SoftCurrency, before + layout->DrawSCReward);
}

TEST_F(MapScreen, AnErrorRefundsOnlyAMatchThatHadItsMap) {
    const int64_t refund = Game::settings().ChallengeProblemRefundSoftCurrency;
    // ready says whether the match got as far as having info and state. Without them the join
    // failed and nothing is owed; with them the refund from the settings is paid.
    const struct {
        bool ready;
        const char* text;
        int64_t paid;
    } cases[] = {{false, "MCJOINFAIL", 0}, {true, nullptr, refund}};
    for (const auto& c : cases) {
        // CollectReward removed the entry in the previous pass, so it is put back, and its info
        // and state are cleared so that the pass starts without a map.
        player->CurrentMapChallenges = {entry};
        entry->info.reset();
        entry->state.reset();
        if (c.ready) StartMatch();
        entry->started = true;
        entry->error = true;
        Refresh();
        EXPECT_TRUE(Shown(screen->Rewards));
        if (c.text) EXPECT_EQ(Text(screen->RewardText), Key(c.text));
        // Read anew in each pass, so the refund of one case is not counted in another.
        const int64_t before = player->SoftCurrency;
        screen->CollectReward();
        EXPECT_EQ(player->SoftCurrency, before + c.paid) << c.ready;
        EXPECT_TRUE(player->CurrentMapChallenges.empty());
    }
    // Acknowledging with Ok pays nothing.
    player->CurrentMapChallenges = {entry};
    // The entry still carries the error and the map of the last case, for which CollectReward paid
    // the refund. That makes the unchanged balance below the work of ErrorOk and not of an entry
    // with nothing to pay.
    const int64_t before = player->SoftCurrency;
    screen->ErrorOk();
    EXPECT_EQ(player->SoftCurrency, before);
    EXPECT_TRUE(player->CurrentMapChallenges.empty());
}

// The letter comes from the number's place within its side: 5 with three a side is place 2, "c",
// the same as number 2, and 15 with eight a side is place 7, "h".
TEST_F(MapScreen, PlayersLettersRepeatOnEachSide) {
    EXPECT_EQ(MapChallengePlayerIndicator::LetterOf(2, 3), "c");
    EXPECT_EQ(MapChallengePlayerIndicator::LetterOf(5, 3), "c");
    EXPECT_EQ(MapChallengePlayerIndicator::LetterOf(0, 8), "a");
    EXPECT_EQ(MapChallengePlayerIndicator::LetterOf(15, 8), "h");
}

TEST_F(MapScreen, ClaimingMovesEveryWaitingCardIntoTheGarage) {
    MapChallengeCar* first = FirstGaragePlace(12, 7);
    ASSERT_NE(first, nullptr);
    MapChallengeCar& car = *first;
    EXPECT_TRUE(Shown(car.LockObject));
    // The badge shows what is still waiting: 12 collected less 7 claimed gives "+5".
    EXPECT_EQ(car.CollectedText->Content, "+5");
    EXPECT_TRUE(Shown(screen->ToCollectButton));
    car.OnClick();
    // One click claims the whole backlog, so the frames have to cover the animation of all five
    // cards; IsAnimating below confirms that it has ended.
    game.Frames(600);
    Game::gamePlayer = player;
    EXPECT_EQ(entry->carInfo[0].ClaimedCount, 12);
    EXPECT_FALSE(car.IsAnimating());
    // The lock and the collect button are read after a new Assign, when the screen has seen the
    // final count.
    Refresh();
    EXPECT_FALSE(Shown(car.LockObject));
    EXPECT_FALSE(Shown(screen->ToCollectButton));
}

TEST_F(MapScreen, AGarageCarShowsTheLevelAMapRaceAllowsAndTheGaragesOwnWhenThePlayerHasNoSuchCard) {
    MapChallengeCar* first = FirstGaragePlace(12, 12);
    ASSERT_NE(first, nullptr);
    MapChallengeCar& car = *first;
    const int32_t garage = entry->carInfo[0].GetNumbers(false)[0];
    ASSERT_GE(garage, 2) << "the case of a card below the garage needs a garage above level 1";
    // The shown level is the lower of the player's card and the garage's: a level 1 card shows 1,
    // and one three levels above the garage shows the garage's. Without a card the garage's own
    // level is shown. The cap object appears in the first two cases and not for the stronger card.
    const struct {
        std::optional<int32_t> ownLevel;
        int32_t shown;
        bool limited;
    } cases[] = {{std::nullopt, garage, true}, {1, 1, true}, {garage + 3, garage, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ownLevel.value_or(-1));
        // Emptied in each pass, so the case without a level really has no card, and a card from an
        // earlier case cannot be found first.
        player->OwnedCards.clear();
        if (c.ownLevel) {
            auto card = std::make_shared<Card>();
            // The card must be of the very car in this garage place, or it would count as not
            // owned.
            card->type = entry->carInfo[0].Car;
            card->level = *c.ownLevel;
            player->OwnedCards.push_back(card);
        }
        Refresh();
        EXPECT_EQ(Text(car.LevelText), ui::LocalizedFormat("OWNERCARDLEVEL", c.shown));
        EXPECT_EQ(Shown(car.LevelCapObject), c.limited);
    }
}

} // namespace

namespace {

class MapOfferTile : public testing::Test {
protected:
    HubWorld game;
    std::shared_ptr<GamePlayer> player = std::make_shared<GamePlayer>();
    MapChallengeOfferItem* tile = nullptr;
    std::shared_ptr<MapChallengeSettings> layout;

    void SetUp() override {
        Game::localization = schema::Localization::LoadDefaultValues();
        game.SpawnHub();
        Game::gamePlayer = player;
        // A copy, because the test rewrites UnlocksAt and the layout in the global settings is
        // shared with other tests.
        layout = std::make_shared<MapChallengeSettings>(*Game::settings().MapChallengeSettings.at(0));
        engine::Object* made = game.Templates.Spawn("map/OfferTile");
        ASSERT_NE(made, nullptr);
        made->SetActive(true);
        tile = made->GetComponent<MapChallengeOfferItem>();
        ASSERT_NE(tile, nullptr);
    }
};

TEST_F(MapOfferTile, ALockedTileNamesItsLeagueAndAnOpenOneMakesOneEntry) {
    // A new player stands below League5 but reaches League1, so the same tile is locked at first
    // and open after the second Assign.
    layout->UnlocksAt = schema::MetaGame::League5;
    tile->Assign(layout);
    EXPECT_TRUE(tile->Lock->ActiveSelf());
    EXPECT_NE(tile->LockText->Content.find('5'), std::string::npos) << tile->LockText->Content;

    layout->UnlocksAt = schema::MetaGame::League1;
    tile->Assign(layout);
    EXPECT_FALSE(tile->Lock->ActiveSelf());
    // Clicked twice on purpose: the second click must find the entry made by the first and not add
    // another.
    tile->OnClick();
    tile->OnClick();
    ASSERT_EQ(player->CurrentMapChallenges.size(), 1u);
    EXPECT_EQ(player->CurrentMapChallenges.front()->Id, layout->Id);
    // The click only creates the entry; matching has not begun.
    EXPECT_FALSE(player->CurrentMapChallenges.front()->started);
}

} // namespace
