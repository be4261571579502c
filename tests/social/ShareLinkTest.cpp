// Friend links: what the builder writes, what the check accepts, and that it reads any pasted text in one pass.
#include "../core/HubWorld.h"

#include "core/Game.h"
#include "profile/GamePlayer.h"
#include "social/PopupSharePlate.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using testsupport::HubWorld;

// Takes the number as text and the code separately, so a test can write links the builder never
// would: leading zeros, an empty number or a code that belongs to someone else.
std::string Link(const std::string& user, const std::string& id, int64_t code) {
    return "skarvole://friend=" + user + "&id=" + id + "&code=" + std::to_string(code) + "&name=x&plate=00_Default";
}

// A valid link: the code is computed from this very user and number.
std::string Link(const std::string& user, int32_t id) {
    return Link(user, std::to_string(id), PopupSharePlate::CheckNumber(user, id));
}

class ShareLink : public testing::Test {
protected:
    HubWorld game;
    std::shared_ptr<GamePlayer> player = std::make_shared<GamePlayer>();

    void SetUp() override {
        player->CloudKitID = "ada-0001";
        // The space, the non-ASCII letter and above all the "&" need escaping, as a bare "&" would
        // end the name parameter early.
        player->Name = "Ada Ölund & Co";
        player->Plate = "05_Ocean";
        // Needed for any link at all: with this false GetMyShareUrl returns an empty string.
        player->CreatedFriendList = true;
        Game::gamePlayer = player;
    }
};

TEST_F(ShareLink, EachLinkSpendsTheNextNumberAndVerifiesAsItsPlayerAndNumber) {
    std::vector<std::string> codes;
    for (int32_t expected = 1; expected <= 3; ++expected) {
        // Every call uses up a number, so a new player's links carry 1, 2 and 3 and FriendShareId
        // ends at 3.
        const std::string link = PopupSharePlate::GetMyShareUrl(player->CloudKitID);
        const PopupSharePlate::VerifiedCode read = PopupSharePlate::VerifyUserId(link);
        EXPECT_EQ(read.userId, "ada-0001");
        EXPECT_EQ(read.shareNumber, expected);
        // The letter Ö takes two bytes in UTF-8, so it is escaped as %C3%96.
        EXPECT_NE(link.find("&name=Ada%20%C3%96lund%20%26%20Co&plate=05_Ocean"), std::string::npos) << link;
        // The tail also holds the name and plate, but those are the same in each link, so a
        // difference can only come from the code.
        codes.push_back(link.substr(link.find("&code=")));
    }
    EXPECT_NE(codes[0], codes[1]) << "the code changes with the number";
    EXPECT_EQ(player->FriendShareId, 3);

    // A player the servers do not know yet gets no link and spends no number.
    player->CreatedFriendList = false;
    EXPECT_EQ(PopupSharePlate::GetMyShareUrl(player->CloudKitID), "");
    EXPECT_EQ(player->FriendShareId, 3);
}

TEST_F(ShareLink, TheCheckTakesTheLastCompleteLinkOfTheFirstLineThatHasOne) {
    // Valid for "bo" with number 7 only, which is why the rows that pair it with "bob" or with
    // another number must be refused.
    const int64_t code = PopupSharePlate::CheckNumber("bo", 7);
    struct Case {
        const char* what;
        std::string text;
        std::string user;
        int32_t id;
    };
    // A refused text reads as an empty user and number 0. The number past 32 bits, 99999999999,
    // exceeds 2147483647 and has to be turned down rather than wrapped to some other value.
    const Case cases[] = {
        {"a plain link", Link("bo", 7), "bo", 7},
        {"leading zeros in the number", Link("bo", "007", code), "bo", 7},
        {"inside a sentence", "Race me! " + Link("bo", 7) + " see you", "bo", 7},
        {"two on a line: the last", Link("ann", 2) + " " + Link("bo", 7), "bo", 7},
        {"the first line that has one", "no link here\n" + Link("bo", 7) + "\n" + Link("ann", 2), "bo", 7},
        {"a wrong code", Link("bo", "7", code + 1), "", 0},
        {"a made-up player", Link("bob", "7", code), "", 0},
        {"no code", "skarvole://friend=bo&id=7", "", 0},
        {"an empty number", Link("bo", "", code), "", 0},
        {"a number past 32 bits", Link("bo", "99999999999", code), "", 0},
        {"not a link", "hello", "", 0},
    };
    for (const Case& test : cases) {
        const PopupSharePlate::VerifiedCode read = PopupSharePlate::VerifyUserId(test.text);
        EXPECT_EQ(read.userId, test.user) << test.what;
        EXPECT_EQ(read.shareNumber, test.id) << test.what;
    }
}

TEST_F(ShareLink, AHugePastedTextIsCheckedInOnePass) {
    // Half a megabyte of near-links: a backtracking pattern takes minutes on this, a scan milliseconds.
    std::string text;
    // The repeated piece has the parameter names but never the link's opening or digits after
    // "&code=", so the scan meets many false starts before the one real link at the very end.
    while (text.size() < 500'000)
        text += "friend=&id=1&code=friend=x&id=";
    text += Link("bo", 7);
    // A steady clock is not moved by changes to the system time, and the two-second limit leaves a
    // linear scan ample room on a slow machine.
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(PopupSharePlate::VerifyUserId(text).userId, "bo");
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
}

} // namespace
