// The challenge chat against a scripted server: which pushed lines it keeps, how it orders and trims them, and what
// it asks for again.
#include "../net/NetworkWorld.h"

#include "model/ChallengeData.h"
#include "net/CloudKit.h"
#include "net/wire/Fields.h"
#include "net/wire/SocialMessages.h"
#include "profile/GamePlayer.h"
#include "social/ChallengeChatUI.h"
#include "social/ChallengePageUI.h"
#include "social/PopupSharePlate.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using testsupport::ScriptedPeer;
using Type = GameMessage::Type;
using Datagram = std::vector<uint8_t>;

constexpr const char* Room = "duel-77";
constexpr const char* Me = "rec-me";
constexpr const char* Rival = "rec-rival";

class ChallengeChat : public testsupport::NetworkWorld {
protected:
    ChallengeChatUI* chat = nullptr;
    std::shared_ptr<GamePlayer> player;
    std::shared_ptr<ChallengeData> duel;
    /// The missing ids of every re-request, in order.
    std::vector<std::vector<uint16_t>> asked;

    void SetUp() override {
        NetworkWorld::SetUp();
        StartPeer();
        peer->On(Type::RecentMessages, [this](const Datagram& request) {
            const wire::RecentMessages body = wire::Decode<wire::RecentMessages>(request).body;
            // Requests without missing ids are not recorded, so an empty list means that no line
            // was asked for again.
            if (!body.missingLines.empty()) asked.push_back(body.missingLines);
            // The room's range alone answers the request; the lines themselves come from the test.
            wire::NewChatMessage range;
            range.firstLine = 1;
            range.lastLine = 70;
            // The second byte of a request is its weak id; the answer carries it back so that the
            // client can pair the two.
            return std::vector<Datagram>{wire::Encode(range, request[1], wire::Platform::Other)};
        });
        AddHub();
        StartClient();
        ASSERT_TRUE(RunUntil([&] { return network->NetworkState() == GameNetwork::State::DISCOVERED; }, 10));

        auto profile = std::make_shared<GamePlayer>();
        profile->CloudKitID = "me-cloud";
        duel = std::make_shared<ChallengeData>();
        duel->ID = Room;
        duel->OwnRecordId = Me;
        duel->Name = "wildcard";
        duel->Duels.push_back(Entry(Me, -1, "Ada", "05_Ocean"));
        duel->Duels.push_back(Entry(Rival, 1, "Bo", "09_Racer"));
        profile->CurrentChallenge.push_back(duel);
        player = Live(profile);
        // The page's static view and index choose the record in focus, here the duel just pushed
        // at index 0. The chat takes only lines of that record.
        ChallengePageUI::CurrentView = ChallengePageUI::View::CHALLENGE;
        ChallengePageUI::CurrentViewID = 0;

        engine::Object* panel = world.CreateObject("Chat");
        engine::Object* bubble = world.CreateObject("Bubble", panel);
        // The template bubble hangs under the panel before the chat is added, and a frame runs
        // before Assign, so the chat does not get its player before it has a template.
        bubble->AddComponent<ChatItem>()->Template = true;
        chat = panel->AddComponent<ChallengeChatUI>();
        RunFrames(1);
        chat->Assign(player);
    }
    // The focus is static and would otherwise carry over into the next test.
    void TearDown() override {
        ChallengePageUI::CurrentView = ChallengePageUI::View::OFFERS;
        ChallengePageUI::CurrentViewID = 0;
        NetworkWorld::TearDown();
    }

    std::shared_ptr<ChallengeDuelData> Entry(const std::string& id, int side, const std::string& name,
                                             const std::string& plate) {
        auto entry = std::make_shared<ChallengeDuelData>();
        entry->ID = id;
        entry->Side = side;
        entry->Name = name;
        entry->Plate = plate;
        return entry;
    }

    // last is the newest id the room claims to hold, and the first is always 1. With last at 70
    // and only some lines delivered, the chat can tell which ids are missing.
    static Datagram Line(uint16_t id, const std::string& sender, const std::string& text, uint16_t last,
                         const std::string& room = Room) {
        wire::NewChatMessage line;
        line.lineId = id;
        line.firstLine = 1;
        line.lastLine = last;
        line.room = room;
        line.recordId = sender;
        line.text = text;
        return wire::Encode(line, 200, wire::Platform::Other);
    }

    // Ids in the order of the list, so comparing them checks the sorting too.
    std::vector<int32_t> KeptIds() const {
        std::vector<int32_t> ids;
        for (const auto& line : chat->allMessages)
            ids.push_back(line->Id);
        return ids;
    }
};

TEST_F(ChallengeChat, KeepsOnlyLinesOfTheRoomInFocusFromItsPlayers) {
    chat->ProcessNewMessage(Line(1, Rival, "good luck", 1));
    ASSERT_EQ(KeptIds(), std::vector<int32_t>{1});
    EXPECT_TRUE(chat->allMessages[0]->Right) << "the rival races on the right";
    EXPECT_FALSE(chat->allMessages[0]->IsMine);
    // Line() sends no name, so this one has to come from the rival's entry in the duel.
    EXPECT_EQ(chat->allMessages[0]->NamePlate.Name, "Bo");

    struct Case {
        const char* why;
        Datagram line;
        std::function<void()> focus;
    };
    // Ids and text are unlike the kept line's, so no case can be dropped as a repeat of it.
    const Case dropped[] = {
        {"another challenge's room", Line(2, Rival, "hi", 2, "duel-78"), [] {}},
        {"a sender who is not in the challenge", Line(3, "rec-stranger", "hi", 3), [] {}},
        {"the page shows a solo ladder", Line(4, Rival, "hi", 4),
         [] { ChallengePageUI::CurrentView = ChallengePageUI::View::INDIVIDUAL; }},
        {"an index past the list", Line(5, Rival, "hi", 5), [] { ChallengePageUI::CurrentViewID = 3; }},
    };
    for (const Case& test : dropped) {
        test.focus();
        // The call returns true for a dropped line as well, so only the kept ids tell the
        // difference.
        EXPECT_TRUE(chat->ProcessNewMessage(test.line)) << test.why;
        EXPECT_EQ(KeptIds(), std::vector<int32_t>{1}) << test.why;
        ChallengePageUI::CurrentView = ChallengePageUI::View::CHALLENGE;
        ChallengePageUI::CurrentViewID = 0;
    }
}

TEST_F(ChallengeChat, KeepsTheNewestFiftyInOrderShowsARepeatOnceAndStartsARunAfterALink) {
    // 51 lines arrive newest first, one more than the cap. Ids 60 to 11 fill the 50 places, then
    // 10 arrives and 11 goes, which leaves 10 and 12 to 60.
    for (uint16_t id = 60; id >= 10; --id)
        chat->ProcessNewMessage(Line(id, id % 2 ? Me : Rival, "line " + std::to_string(id), 60));
    EXPECT_EQ(chat->allMessages.size(), 50u);
    EXPECT_TRUE(std::ranges::is_sorted(KeptIds()));
    EXPECT_EQ(KeptIds().front(), 10) << "an arrival older than all kept stays; the lowest kept id goes";

    chat->allMessages.clear();
    chat->ProcessNewMessage(Line(1, Rival, "gg", 4));
    chat->ProcessNewMessage(Line(2, Rival, "gg", 4));
    const std::string link = "skarvole://friend=bo&id=3&code=" + std::to_string(PopupSharePlate::CheckNumber("bo", 3));
    chat->ProcessNewMessage(Line(3, Rival, link, 4));
    chat->ProcessNewMessage(Line(4, Rival, "add me", 4));
    EXPECT_EQ(KeptIds(), (std::vector<int32_t>{1, 3, 4})) << "two equal lines of one sender show once";
    // The repeat with id 2 is gone, so index 1 is the link with id 3 and index 2 the line with id
    // 4.
    EXPECT_FALSE(chat->allMessages[1]->IsFirst) << "the same sender's run goes on";
    EXPECT_TRUE(chat->allMessages[2]->IsFirst) << "a line after a link starts a new run";
}

TEST_F(ChallengeChat, AsksOnlyForNewestLinesNeverReceivedAndNotAgainForThoseItDropped) {
    // The room holds 70 lines; the panel has 1, 2 and 60 to 70, and 61 came twice.
    for (const uint16_t id : {1, 2, 60, 61, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70})
        chat->ProcessNewMessage(Line(id, Rival, "line " + std::to_string(id), 70));
    ASSERT_TRUE(RunUntil([&] { return !asked.empty(); }, 10));
    // The newest 50 of 70 are ids 21 to 70, and 60 to 70 have arrived, which leaves 21 to 59. Ids
    // 3 to 20 are missing too but are too old to ask for.
    std::vector<uint16_t> expected;
    for (uint16_t id = 21; id <= 59; ++id)
        expected.push_back(id);
    EXPECT_EQ(asked.front(), expected) << "only the newest 50 ids count, and received ones are never asked for";

    // Whatever the server sends back, nothing already received is asked for again.
    for (uint16_t id = 21; id <= 59; ++id)
        chat->ProcessNewMessage(Line(id, Rival, "late " + std::to_string(id), 70));
    // 1, 2 and 21 to 70 have now arrived, 52 ids for 50 places, so two were dropped. Clearing the
    // list leaves only requests made from here on.
    asked.clear();
    // Running out of time is the good outcome here, so the result is not used.
    RunUntil([&] { return !asked.empty(); }, 6);
    EXPECT_TRUE(asked.empty()) << "the 51st-oldest line dropped by the cap is not asked for again";
}

} // namespace
