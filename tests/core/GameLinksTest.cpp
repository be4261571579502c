/*
 * Checks how links and copied texts become answers, friend requests or unlocked plates, and how
 * messages from the native side reach the game. The ShareLinks tests put a text into
 * CloudKit::schemaUrl or the phone's clipboard, call ProcessSchema and look at the invited list,
 * the message popup's title and what is left in schemaUrl. An emptied schemaUrl means the link was
 * answered; a link still there waits for a later call. This state is static, so the fixture clears
 * it both before and after a test.
 */
#include "HubWorld.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/Text.h"
#include "model/FriendData.h"
#include "net/CloudKit.h"
#include "net/GameNetwork.h"
#include "profile/GamePlayer.h"
#include "social/PopupSharePlate.h"
#include "ui/PopupSimpleMessage.h"
#include "ui/PopupSystem.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using testing::ElementsAre;
using testing::IsEmpty;
using testsupport::HubWorld;

namespace {

// Takes the check number from the game's own function, so the links stay valid when the salt
// changes. The same settings must be in use when the link is made and when it is read. For P-77
// and 12 the part after the scheme reads friend=P-77&id=12&code= and then the check number.
std::string ShareCode(const std::string& user, int32_t share) {
    return "skarvole://friend=" + user + "&id=" + std::to_string(share) +
           "&code=" + std::to_string(PopupSharePlate::CheckNumber(user, share));
}

TEST(ShareCodes, OnlyACodeWhoseCheckNumberFitsItsPlayerAndShareNumberIsValid) {
    // The salt of the check number is a setting.
    HubWorld game;
    const std::string good = ShareCode("P-77", 12);
    EXPECT_EQ(PopupSharePlate::VerifyUserId(good).userId, "P-77");
    EXPECT_EQ(PopupSharePlate::VerifyUserId(good).shareNumber, 12);
    // The scheme prefix is eleven characters long, so substr leaves the text from friend= onwards.
    // It must be found with other words before and after it.
    EXPECT_EQ(PopupSharePlate::VerifyUserId("Look: " + good.substr(11) + " !").userId, "P-77")
        << "a code inside a longer copied text";
    const std::string check = std::to_string(PopupSharePlate::CheckNumber("P-77", 12));
    // Each text breaks one thing: another player, another share number, no code, an empty player,
    // no share number, a code that is not a number, and no link at all. The first two carry the
    // number that fits P-77 and 12, which shows that it covers both fields.
    for (const std::string& bad :
         {"skarvole://friend=P-78&id=12&code=" + check, "skarvole://friend=P-77&id=13&code=" + check,
          std::string("skarvole://friend=P-77&id=12"), "skarvole://friend=&id=12&code=" + check,
          "skarvole://friend=P-77&code=" + check, std::string("skarvole://friend=P-77&id=12&code=x"),
          std::string("hello")})
        EXPECT_THAT(PopupSharePlate::VerifyUserId(bad).userId, IsEmpty()) << bad;
}

/// The hub with the message popup and a loaded, signed-in profile.
class ShareLinks : public testing::Test {
protected:
    HubWorld game;
    Game* hub = nullptr;
    std::shared_ptr<GamePlayer> player;
    std::string me;
    std::vector<std::shared_ptr<FriendData>> invited;

    void SetUp() override {
        hub = &game.SpawnHub();
        // The message popup comes with this root; without it ShownTitle would stay empty whatever
        // the hub answers.
        game.Templates.Spawn("popups/Root");
        game.Frames(1);
        Game::gamePlayer = std::make_shared<GamePlayer>();
        // The bridge signs in and gives the profile the account's id.
        game.Frames(10);
        player = Game::gamePlayer;
        me = player->CloudKitID;
        // With an empty id the tests for the player's own code would build a link that names
        // nobody, so the set-up stops here.
        ASSERT_FALSE(me.empty());
        Game::ProcessedClipboards.clear();
        CloudKit::schemaUrl.clear();
        CloudKit::clipboard.clear();
        Game::BecomeFriends = [this](std::shared_ptr<FriendData> friendData) { invited.push_back(friendData); };
    }
    void TearDown() override {
        // The handler captures the fixture, so leaving it set would let a later call reach into a
        // destroyed object.
        Game::BecomeFriends = nullptr;
        CloudKit::schemaUrl.clear();
        CloudKit::clipboard.clear();
        Game::ProcessedClipboards.clear();
    }

    /// The message popup's title while it is open; empty when it is closed.
    std::string ShownTitle() {
        std::string title;
        ui::Singleton<PopupSimpleMessage>::DoIfNotNull([&](PopupSimpleMessage& popup) {
            // An enabled canvas is what counts as open, so a title still held by a closed popup is
            // not reported.
            if (popup.popup.canvas && popup.popup.canvas->Enabled() && popup.Title) title = popup.Title->Content;
        });
        return title;
    }
    // The frames after hiding give the popup time to close, so the next row cannot read the title
    // of the last one.
    void CloseMessage() {
        PopupSystem::HideAllPopupsEverywhere();
        game.Frames(30);
    }
};

TEST_F(ShareLinks, ALinkIsAnsweredByWhoseCodeItIs) {
    // PAL is a present friend, while OLD is known only from a code used before. PAL-1 is in both
    // lists, so its row shows that the friend list is consulted before the used codes.
    player->FriendList.push_back(std::make_shared<FriendData>());
    player->FriendList.back()->userID = "PAL";
    player->FriendIdsAdded = {"OLD-3", "PAL-1"};
    struct Case {
        std::string link;
        std::string title;
    };
    for (const Case& test :
         {Case{"skarvole://friend=X&id=1&code=5", "Invitation expired"}, Case{ShareCode(me, 4), "Your own link"},
          Case{ShareCode("PAL", 1), "Already friends"} /* even though added before */,
          Case{ShareCode("OLD", 3), "Invitation expired"}}) {
        CloudKit::schemaUrl = test.link;
        hub->ProcessSchema();
        game.Frames(2);
        EXPECT_EQ(ShownTitle(), test.title) << test.link;
        EXPECT_THAT(CloudKit::schemaUrl, IsEmpty()) << "answered links are cleared";
        CloseMessage();
    }
    EXPECT_THAT(invited, IsEmpty());
    EXPECT_THAT(player->FriendIdsAdded, ElementsAre("OLD-3", "PAL-1")) << "nothing is added by an answer";
}

TEST_F(ShareLinks, AnotherPlayersLinkStartsAFriendRequestWithItsCode) {
    CloudKit::schemaUrl = ShareCode("RIVAL", 9);
    hub->ProcessSchema();
    ASSERT_EQ(invited.size(), 1u);
    EXPECT_EQ(invited[0]->userID, "RIVAL");
    // The player id and the share number are joined by a dash, RIVAL and 9 giving RIVAL-9.
    // FriendIdsAdded holds its entries in this same form.
    EXPECT_EQ(invited[0]->AddFriendCode, "RIVAL-9");
    EXPECT_THAT(CloudKit::schemaUrl, IsEmpty());
}

TEST_F(ShareLinks, AnInvitationWithoutItsPopupStaysPendingUntilThePopupExists) {
    // With no handler to take the invitation, clearing the link would lose it. It stays in
    // schemaUrl, and the second call delivers it once.
    Game::BecomeFriends = nullptr;
    const std::string link = ShareCode("RIVAL", 9);
    CloudKit::schemaUrl = link;
    hub->ProcessSchema();
    EXPECT_EQ(CloudKit::schemaUrl, link);
    Game::BecomeFriends = [this](std::shared_ptr<FriendData> friendData) { invited.push_back(friendData); };
    hub->ProcessSchema();
    EXPECT_EQ(invited.size(), 1u);

    // The same for a copied code: it is not lost with the clipboard.
    Game::BecomeFriends = nullptr;
    // A copied code that cannot be delivered is moved into schemaUrl, where it stays pending even
    // if something else is copied in the meantime.
    game.Phone.Clipboard.SetText(ShareCode("OTHER", 2));
    hub->ProcessSchema();
    EXPECT_EQ(CloudKit::schemaUrl, ShareCode("OTHER", 2));
}

TEST_F(ShareLinks, ACopiedCodeOfAnotherPlayerIsAnsweredOnceARun) {
    game.Phone.Clipboard.SetText(ShareCode("RIVAL", 9));
    hub->ProcessSchema();
    // The clipboard still holds the same text, so only a record of the texts already answered can
    // prevent a second request.
    hub->ProcessSchema();
    EXPECT_EQ(invited.size(), 1u);
}

TEST_F(ShareLinks, OnesOwnCopiedCodeIsIgnoredSilently) {
    // The same code arriving as a link gets the title "Your own link"; from the clipboard it gets
    // no popup and leaves nothing pending.
    game.Phone.Clipboard.SetText(ShareCode(me, 4));
    hub->ProcessSchema();
    game.Frames(2);
    EXPECT_THAT(ShownTitle(), IsEmpty());
    EXPECT_THAT(CloudKit::schemaUrl, IsEmpty());
}

TEST_F(ShareLinks, ThePromotionCodeQueuesTheCommunityPlateOnceAndLeavesCopiedCodesReadable) {
    const std::string promotion = Game::settings().PromotionCode;
    ASSERT_EQ(promotion.size(), 12u);
    CloudKit::schemaUrl = "skarvole://plt=" + promotion;
    hub->ProcessSchema();
    EXPECT_THAT(player->ToUnlockPlates, ElementsAre("74_Community"));
    EXPECT_THAT(CloudKit::schemaUrl, IsEmpty()) << "the promotion link is answered";

    game.Phone.Clipboard.SetText(ShareCode("RIVAL", 9));
    hub->ProcessSchema();
    EXPECT_EQ(invited.size(), 1u) << "a code copied afterwards is still read";

    game.Phone.Clipboard.SetText("join us: plt=" + promotion);
    hub->ProcessSchema();
    // This is the third call that meets the promotion code, and the plate is still queued just
    // once. The record keeps the whole copied text, not only the code in it.
    hub->ProcessSchema();
    EXPECT_THAT(player->ToUnlockPlates, ElementsAre("74_Community"));
    EXPECT_THAT(Game::ProcessedClipboards, testing::Contains("join us: plt=" + promotion));
}

TEST_F(ShareLinks, AnEmptyPromotionCodeMatchesNothing) {
    auto settings = std::make_shared<GameSettings>(Game::settings());
    settings->PromotionCode.clear();
    Game::SetSettings(settings);
    // Nothing follows plt=, which a plain comparison would find equal to the empty code, and any
    // such link would then unlock the plate.
    CloudKit::schemaUrl = "skarvole://plt=";
    hub->ProcessSchema();
    game.Frames(2);
    EXPECT_THAT(player->ToUnlockPlates, IsEmpty());
    EXPECT_EQ(ShownTitle(), "Invitation expired") << "it is no share code either";
}

TEST_F(ShareLinks, NothingIsAnsweredBeforeAProfileIsLoaded) {
    // Without a profile there is no own id and no friend list to judge the code by, so the link is
    // kept for a later call.
    Game::gamePlayer.reset();
    CloudKit::schemaUrl = ShareCode("RIVAL", 9);
    hub->ProcessSchema();
    EXPECT_THAT(invited, IsEmpty());
    EXPECT_EQ(CloudKit::schemaUrl, ShareCode("RIVAL", 9));
}

TEST(NativeMessages, ANewPushTokenIsKeptAndRefreshesTheOwnEntryOnce) {
    HubWorld game;
    Game::APNToken.clear();
    int refreshes = 0;
    // The handler is static and its replacement refers to a local counter, so the shipped one must
    // be put back before the test ends.
    const std::function<void()> shipped = Game::UpdateOwnFriendEntry;
    Game::UpdateOwnFriendEntry = [&refreshes] { ++refreshes; };
    // Of three deliveries only the first refreshes: a repeated token changes nothing, and an empty
    // one does not erase the token already kept.
    Game::APNDeviceToken("tok-1");
    Game::APNDeviceToken("tok-1");
    Game::APNDeviceToken("");
    EXPECT_EQ(Game::APNToken, "tok-1");
    EXPECT_EQ(refreshes, 1);
    Game::UpdateOwnFriendEntry = shipped;
    Game::APNToken.clear();
}

TEST(NativeMessages, ThePhonesPushTokenReachesTheHubOnceItHasCome) {
    HubWorld game;
    Game::APNToken.clear();
    // The bridge asks for the token once a profile exists.
    Game::gamePlayer = GamePlayer::CreateNew();
    game.SpawnHub();
    game.Frames(3);
    EXPECT_FALSE(Game::APNToken.empty());
    EXPECT_EQ(Game::APNToken, game.Phone.Notifications.Token());
    // From then on the phone's push delivery asks the game's servers for the device's notices.
    EXPECT_EQ(game.Phone.Push.Service(), GameNetwork::PushServiceAddress());
    EXPECT_FALSE(game.Phone.Push.Service().empty());
    Game::APNToken.clear();
}

TEST(NativeMessages, PushNoticesAreAskedOfTheHostAndPortOfTheServersHttpBase) {
    HubWorld game;
    // The rows below are derived from this base. Scheme and port 9337 are kept and the path /app
    // is dropped; an empty choice keeps the host, a name replaces it, and "none" gives no address.
    // If the base changes, the rows must change with it.
    ASSERT_EQ(Game::settings().HTTPServerHost(), "http://127.0.0.1:9337/app");
    const std::pair<std::string, std::string> cases[] = {
        {"", "http://127.0.0.1:9337"},
        {"127.0.0.7", "http://127.0.0.7:9337"},
        {"play.example.org", "http://play.example.org:9337"},
        {"none", ""},
    };
    for (const auto& [choice, service] : cases) {
        GameNetwork::ServerChoice = choice;
        EXPECT_EQ(GameNetwork::PushServiceAddress(), service) << choice;
    }
    GameNetwork::ServerChoice.clear();
}

TEST(NativeMessages, ErrorsAreKeptLineByLineAndTheHelpPagesOpenInTheBrowser) {
    HubWorld game;
    Game& hub = game.SpawnHub();
    hub.CloudKitError("sign-in failed");
    hub.CloudKitError("quota");
    EXPECT_EQ(hub.cloudkitErrors, "sign-in failed\nquota\n");
    Game::FAQ();
    EXPECT_THAT(game.Phone.Links.Opened(), ElementsAre("https://skarvole.invalid/faq"));
}

TEST(NativeMessages, TheReportNameMessageExplainsHowToReportInASystemDialog) {
    HubWorld game;
    Game& hub = game.SpawnHub();
    hub.ReportName();
    game.Frames(2);
    const host::DialogRequest* shown = game.Phone.Dialog.Current();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->Style, host::DialogStyle::Informational);
    EXPECT_EQ(shown->Title, "Report name");
    EXPECT_EQ(shown->Text, "Hold a plate to report an offensive name.");
    EXPECT_EQ(shown->Buttons[0], "Close");
}

} // namespace
