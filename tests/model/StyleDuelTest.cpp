/*
 * Checks when the current race counts as a style duel. ChallengeData::IsCurrentStyleType takes no
 * arguments: it answers from the static race mode and challenge view together with the player's
 * list of duels. The test therefore sets those statics afresh for each case before asking.
 */
#include "../profile/RulesWorld.h"

#include "core/LoadingUI.h"
#include "model/ChallengeData.h"
#include "social/ChallengePageUI.h"

#include <gtest/gtest.h>

namespace {

class StyleDuel : public testsupport::RulesWorld {
protected:
    // The statics outlive the fixture, so they are put back for whichever test runs next in the
    // same process.
    void TearDown() override {
        LoadingUI::Mode = LoadingUI::GameMode::NORMAL;
        LoadingUI::SubMode = LoadingUI::GameSubmode::VSCHALLENGE;
        ChallengePageUI::CurrentView = ChallengePageUI::View::OFFERS;
        ChallengePageUI::CurrentViewID = 0;
        RulesWorld::TearDown();
    }
};

} // namespace

TEST_F(StyleDuel, OnlyADuelRacedFromTheDuelViewOfAKindJudgedByStyleIsScoredByStyle) {
    auto byStyle = std::make_shared<ChallengeData>();
    byStyle->Name = "3vs3style";
    auto byTime = std::make_shared<ChallengeData>();
    byTime->Name = "NoSuchKind";
    // The position in this list is what CurrentViewID selects: 0 is the unknown kind, 1 the style
    // duel, and 2 is already past the end.
    player->CurrentChallenge = {byTime, byStyle};
    struct Case {
        const char* what;
        LoadingUI::GameMode mode;
        LoadingUI::GameSubmode subMode;
        ChallengePageUI::View view;
        int32_t index;
        bool style;
    };
    using Mode = LoadingUI::GameMode;
    using Sub = LoadingUI::GameSubmode;
    using View = ChallengePageUI::View;
    // The first case meets every condition. Each later one changes exactly one value of it, so a
    // failure points at the condition that was ignored.
    const Case cases[] = {
        {"a style duel", Mode::CHALLENGE, Sub::VSCHALLENGE, View::CHALLENGE, 1, true},
        {"a duel of another kind", Mode::CHALLENGE, Sub::VSCHALLENGE, View::CHALLENGE, 0, false},
        {"an index past the duels", Mode::CHALLENGE, Sub::VSCHALLENGE, View::CHALLENGE, 2, false},
        {"raced from another view", Mode::CHALLENGE, Sub::VSCHALLENGE, View::INDIVIDUAL, 1, false},
        {"a solo style challenge", Mode::CHALLENGE, Sub::STYLECHALLENGE, View::CHALLENGE, 1, false},
        {"a league race", Mode::NORMAL, Sub::VSCHALLENGE, View::CHALLENGE, 1, false},
    };
    for (const Case& c : cases) {
        LoadingUI::Mode = c.mode;
        LoadingUI::SubMode = c.subMode;
        ChallengePageUI::CurrentView = c.view;
        ChallengePageUI::CurrentViewID = c.index;
        EXPECT_EQ(ChallengeData::IsCurrentStyleType(), c.style) << c.what;
    }
}
