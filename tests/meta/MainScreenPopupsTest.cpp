/*
 * Runs the meta scene's popups against a profile that each test prepares, then checks what the
 * popups show and what the profile holds afterwards. The fixture's SetUp spawns the hub and binds
 * the profile, the test fills in pending rewards or flags, and Open loads the scene and lets its
 * start-up act on them, so such preparation has to come before Open. From there the tests press
 * buttons by calling popup methods and pass time with game.Frames. Popups and cloud state are
 * reached through singletons and statics, which is why some tests put values back at their end.
 */
#include "core/HubWorld.h"

#include "core/GameSettings.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Text.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"
#include "garage/PopupRevealSummary.h"
#include "host/Platform.h"
#include "meta/MainUI.h"
#include "meta/PopupRevealCard.h"
#include "model/Card.h"
#include "model/GemSale.h"
#include "model/SpecialReward.h"
#include "model/TrophyHuntReward.h"
#include "net/CloudKit.h"
#include "net/GameMessage.h"
#include "profile/GamePlayer.h"
#include "raceui/league/PopupZoneList.h"
#include "shop/PopupSpecialReward.h"
#include "shop/PopupToday.h"
#include "social/PopupFriendList.h"
#include "support/PopupSettings.h"
#include "ui/Localization.h"
#include "ui/PopupSimpleMessage.h"
#include "ui/PopupSystem.h"
#include "ui/UIAnim.h"
#include "ui/WidgetLinks.h"

#include <gtest/gtest.h>

using testsupport::HubWorld;

namespace {

/// The shipped meta scene over a hub whose profile the test prepares first.
class MainScreenPopups : public testing::Test {
protected:
    HubWorld game;
    std::shared_ptr<GamePlayer> player = GamePlayer::CreateNew();
    MainUI* screen = nullptr;

    // The scene is left unloaded here so that the test body can still change the profile. Binding
    // it after SpawnHub makes the start-up work on this profile rather than on one of its own
    // making.
    void SetUp() override {
        Game::localization = schema::Localization::LoadDefaultValues();
        game.SpawnHub();
        Game::gamePlayer = player;
        player->GDPR = true;
    }
    void Load() { game.LoadScene("MetaGame", 0); }
    // Thirty frames let the start-up get as far as its first popup, so the first pending reward is
    // already credited when this returns. A failed ASSERT leaves only this helper; the calling
    // test runs on.
    void Open() {
        Load();
        game.Frames(30);
        screen = ui::Singleton<MainUI>::Instance().Get();
        ASSERT_NE(screen, nullptr);
    }
    static std::shared_ptr<Card> Cards(schema::MetaGame::ECard car, int64_t count) {
        auto card = std::make_shared<Card>();
        card->type = car;
        card->count = count;
        card->level = 1;
        return card;
    }
    static std::shared_ptr<SpecialReward> PlateReward(const char* plate) {
        auto reward = std::make_shared<SpecialReward>();
        reward->plate = plate;
        return reward;
    }
    bool Queued(const char* plate) const {
        return std::ranges::find(player->ToUnlockPlates, plate) != player->ToUnlockPlates.end();
    }
    // Goes on to the next item by calling OnNext directly. The limit of 600 frames ends the wait
    // if the count never finishes, and an item without a WaitingAnim is passed at once. The two
    // frames afterwards let the next item come up, which is when it is credited.
    void Tap() {
        PopupRevealCard* reveal = ui::Singleton<PopupRevealCard>::Instance().Get();
        ASSERT_NE(reveal, nullptr);
        // A tap while the item still counts up only hurries the count: wait for it as a player would.
        for (int frame = 0; frame < 600 && reveal->WaitingAnim && reveal->WaitingAnim->IsAnimating(); ++frame)
            game.Frames(1);
        reveal->OnNext();
        game.Frames(2);
    }
};

// Follows one chest of five items, coins, gems and three piles of cards, through an interrupted
// reveal. Each item shown moves from its Opening field to the player and to a Summary field at
// that moment, so the stop after the third item neither loses nor repeats one.
TEST_F(MainScreenPopups, ACutShortRevealResumesCoinsThenGemsThenCardsAndKeepsWhatWasShown) {
    player->SoftCurrency = 1000;
    player->HardCurrency = 20;
    player->OpeningChest = schema::MetaGame::Silver;
    player->OpeningSC = 100;
    player->OpeningHC = 5;
    player->OpeningCards = {Cards(schema::MetaGame::ROOKIE, 3), Cards(schema::MetaGame::BISON, 2),
                            Cards(schema::MetaGame::FURY, 1)};
    Open();
    // The first item is shown, and so credited, as the reveal opens.
    EXPECT_EQ(player->SoftCurrency, 1100);
    // 1000 + 100 = 1100, and the pending 100 is zeroed in the same step; left standing, it would
    // be paid again on the next resume.
    EXPECT_EQ(player->OpeningSC, 0);
    EXPECT_EQ(player->HardCurrency, 20) << "gems come second";
    Tap();
    EXPECT_EQ(player->HardCurrency, 25);
    EXPECT_EQ(player->OpeningHC, 0);
    Tap();
    EXPECT_EQ(player->OpeningCards.size(), 2u) << "the first car's cards left the pending opening";

    // The game is killed here: the stored profile holds the rest pending and the rest only.
    const std::shared_ptr<GamePlayer> stored = GamePlayer::LoadOrCreate("");
    // LoadOrCreate builds its profile from storage, so these values show what the reveal saved by
    // itself; the test never saves player.
    EXPECT_EQ(stored->SoftCurrency, 1100);
    EXPECT_EQ(stored->HardCurrency, 25);
    EXPECT_EQ(stored->OpeningSC, 0);
    EXPECT_EQ(stored->OpeningHC, 0);
    ASSERT_EQ(stored->OpeningCards.size(), 2u);
    EXPECT_EQ(stored->OpeningCards[0]->type, schema::MetaGame::BISON);
    // Pending and summary together still make up the whole chest: two piles wait in OpeningCards
    // and one stands in SummaryCards, three in all.
    EXPECT_EQ(stored->SummarySC, 100);
    EXPECT_EQ(stored->SummaryHC, 5);
    EXPECT_EQ(stored->SummaryCards.size(), 1u);
}

TEST_F(MainScreenPopups, AnOpeningOfCoinsAloneIsResumedToo) {
    player->OpeningSC = 250;
    Open();
    EXPECT_EQ(player->SoftCurrency, 250);
    EXPECT_EQ(player->OpeningSC, 0);
    EXPECT_EQ(player->SummarySC, 250);
    Tap();
    EXPECT_FALSE(ui::Singleton<PopupRevealCard>::Instance()->popup.canvas->Enabled()) << "the reveal closed";
}

TEST_F(MainScreenPopups, ALanguageChangeDuringARevealCreditsNothingAgainAndAfterItClosesNothing) {
    player->OpeningChest = schema::MetaGame::Silver;
    player->OpeningCards = {Cards(schema::MetaGame::BISON, 2), Cards(schema::MetaGame::FURY, 1)};
    Open();
    // Counts entries, one for each kind of card, not the cards in them. A repeated credit could
    // raise the count inside an entry and leave this number at 1, so the count is checked as well.
    auto credited = [&] { return player->InCollectionCards.size(); };
    EXPECT_EQ(credited(), 1u) << "the first card is credited as it shows";
    Game::RefreshLanguage();
    game.Frames(2);
    EXPECT_EQ(credited(), 1u);
    EXPECT_EQ(player->InCollectionCards[0]->count, 2) << "a redraw credits nothing";
    // The first tap shows and credits the second pile, the second one leaves the cards for the
    // summary.
    Tap();
    Tap();
    EXPECT_EQ(player->InCollectionCards.size(), 2u);
    EXPECT_TRUE(player->OpeningCards.empty());

    // Continue on the summary; the settings popup then stays open through a language change.
    ui::Singleton<PopupRevealSummary>::Instance()->Continue();
    PopupSettings* settings = ui::Singleton<PopupSettings>::Instance().Get();
    ASSERT_NE(settings, nullptr);
    // The reveal is over by now, so its redraw on a language change must leave a popup opened
    // later alone.
    settings->popup.Show();
    game.Frames(2);
    Game::RefreshLanguage();
    game.Frames(2);
    EXPECT_TRUE(settings->popup.canvas->Enabled());
    EXPECT_EQ(player->InCollectionCards[1]->count, 1);
}

// A Choice chest offers its cards two at a time, so the four piles make two pairs and two credits.
// The pick does the crediting here, not the showing, and it removes both cards of the pair from
// OpeningCards.
TEST_F(MainScreenPopups, AChoiceChestCreditsOnlyThePickedCardOfEachPair) {
    player->OpeningChest = schema::MetaGame::Choice;
    player->OpeningCards = {Cards(schema::MetaGame::BISON, 2), Cards(schema::MetaGame::FURY, 3),
                            Cards(schema::MetaGame::TAXI, 4), Cards(schema::MetaGame::KOI, 5)};
    Open();
    PopupRevealCard* reveal = ui::Singleton<PopupRevealCard>::Instance().Get();
    ASSERT_NE(reveal, nullptr);
    EXPECT_TRUE(player->InCollectionCards.empty()) << "nothing is credited before the pick";
    EXPECT_FALSE(reveal->BGButton->ActiveSelf()) << "only the two choice buttons go on";
    // Get<0>() is the popup's list of items, with the pair on screen at its front. The expected
    // type is read from choices[1] instead of assumed, so the test does not depend on which cards
    // are paired.
    const auto pair = std::dynamic_pointer_cast<ChoiceCard>(reveal->AssignedTo()->Get<0>()->front());
    ASSERT_TRUE(pair);
    const schema::MetaGame::ECard picked = pair->choices[1]->type;
    reveal->Choice(1);
    game.Frames(2);
    reveal->Choice(1);
    ASSERT_EQ(player->InCollectionCards.size(), 1u) << "a second tap on the card shown picks nothing more";
    EXPECT_EQ(player->InCollectionCards[0]->type, picked);
    EXPECT_EQ(player->OpeningCards.size(), 2u) << "the declined card left the opening; the next pair waits";
    Tap();
    reveal->Choice(0);
    EXPECT_EQ(player->InCollectionCards.size(), 2u);
    EXPECT_TRUE(player->OpeningCards.empty());
}

// Each reward leaves UnprocessedRewards and queues its plate when its own popup opens, so with two
// kept rewards one is granted and one still listed while the first popup is up.
TEST_F(MainScreenPopups, KeptRewardsShowOneAtATimeEachCreditedAsItOpens) {
    for (const char* plate : {"64_Bison", "65_Fury"}) {
        auto reward = std::make_shared<TrophyHuntReward>();
        reward->Plate = plate;
        player->UnprocessedRewards.push_back(reward);
    }
    Open();
    EXPECT_EQ(player->UnprocessedRewards.size(), 1u);
    EXPECT_NE(std::ranges::find(player->ToUnlockPlates, "64_Bison"), player->ToUnlockPlates.end());
    EXPECT_EQ(std::ranges::find(player->ToUnlockPlates, "65_Fury"), player->ToUnlockPlates.end())
        << "the second waits while the first is open";
    PopupSystem::HideAllPopupsEverywhere();
    game.Frames(60);
    EXPECT_TRUE(player->UnprocessedRewards.empty());
    EXPECT_NE(std::ranges::find(player->ToUnlockPlates, "65_Fury"), player->ToUnlockPlates.end());
}

TEST_F(MainScreenPopups, AnOwnedPlateTurnsIntoGemsShownOnThePopupAndARedrawGrantsNothingMore) {
    // Being in UnlockedPlates before the scene loads is what makes this reward a duplicate and
    // turns it into gems.
    player->UnlockedPlates.push_back("64_Bison");
    auto reward = std::make_shared<TrophyHuntReward>();
    reward->Plate = "64_Bison";
    player->UnprocessedRewards.push_back(reward);
    player->HardCurrency = 10;
    Open();
    PopupSpecialReward* popup = ui::Singleton<PopupSpecialReward>::Instance().Get();
    ASSERT_NE(popup, nullptr);
    const int64_t gems = Game::settings().PlateConversionGems;
    // With a setting of 0 the balance check below would pass without any conversion having taken
    // place.
    ASSERT_GT(gems, 0);
    EXPECT_EQ(player->HardCurrency, 10 + gems);
    EXPECT_TRUE(popup->ConversionObject->ActiveSelf());
    EXPECT_TRUE(popup->ConversionResultHC->ActiveSelf());
    EXPECT_FALSE(popup->ConversionResultSC->ActiveSelf());
    EXPECT_EQ(popup->ConvesionResult->Content, std::to_string(gems));
    ASSERT_NE(popup->PlateParent, nullptr);
    NamePlate* shown = popup->GetPlate(popup->PlateParent->GetObject());
    ASSERT_NE(shown, nullptr) << "the plate itself shows, its emblem with it";
    EXPECT_TRUE(shown->GetObject().ActiveInHierarchy());
    EXPECT_FALSE(popup->Picture->GetObject().ActiveSelf()) << "no bare plate background beside it";
    Game::RefreshLanguage();
    game.Frames(2);
    EXPECT_EQ(player->HardCurrency, 10 + gems) << "a language change redraws the reward without paying it again";
    EXPECT_EQ(popup->GetPlate(popup->PlateParent->GetObject()), shown);
}

TEST_F(MainScreenPopups, AnOwnedCosmeticPaysHalfItsPriceAndNoRewardIsNamedByItsSettingsName) {
    struct Case {
        const char* skin;
        const char* smoke;
        const char* emoji;
        int64_t gems;            ///< Half the shipped price when owned.
        const char* description; ///< Empty: the line is hidden.
    };
    // The first and last cosmetics are new to the profile and pay nothing. BlueSmoke and Cats are
    // owned, so they pay 30 and 40, half of 60 and 80. The balance carries over between rows: 10,
    // 40, 80, 80.
    const Case cases[] = {
        {"NEON_sk1", "", "", 0, "Lumen paint job"},
        {"", "BlueSmoke", "", 30, ""},
        {"", "", "Cats", 40, ""},
        {"", "RedSmoke", "", 0, ""},
    };
    player->Smokes.push_back("BlueSmoke");
    player->Emojis.push_back("Cats");
    player->HardCurrency = 10;
    Open();
    PopupSpecialReward* popup = ui::Singleton<PopupSpecialReward>::Instance().Get();
    ASSERT_NE(popup, nullptr);
    for (const Case& step : cases) {
        SCOPED_TRACE(std::string(step.skin) + step.smoke + step.emoji);
        auto reward = std::make_shared<TrophyHuntReward>();
        reward->Skin = step.skin;
        reward->Smoke = step.smoke;
        reward->Emoji = step.emoji;
        // Read again for each row and ahead of Assign, so that a payment made by Assign, by Show
        // or in the frames after them is counted.
        const int64_t before = player->HardCurrency;
        popup->Assign(reward);
        popup->popup.Show();
        game.Frames(2);
        EXPECT_EQ(player->HardCurrency, before + step.gems);
        EXPECT_EQ(popup->ConversionObject->ActiveSelf(), step.gems > 0);
        EXPECT_EQ(popup->Description->Content, step.description);
        EXPECT_EQ(popup->Description->GetObject().ActiveSelf(), *step.description != 0);
        Game::RefreshLanguage();
        game.Frames(2);
        EXPECT_EQ(player->HardCurrency, before + step.gems) << "a language change pays nothing more";
        EXPECT_EQ(popup->Description->Content, step.description);
        PopupSystem::HideAllPopupsEverywhere();
        game.Frames(10);
    }
    EXPECT_NE(std::ranges::find(player->Smokes, "RedSmoke"), player->Smokes.end()) << "a new smoke is owned, not paid";
}

TEST_F(MainScreenPopups, AMagnetRewardShowsTheMagnetAsTheOfferAndTheBadgeDo) {
    auto reward = std::make_shared<TrophyHuntReward>();
    reward->MagnetSeconds = 900;
    player->UnprocessedRewards.push_back(reward);
    Open();
    PopupSpecialReward* popup = ui::Singleton<PopupSpecialReward>::Instance().Get();
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(popup->Picture, nullptr);
    EXPECT_TRUE(popup->Picture->GetObject().ActiveSelf());
    EXPECT_EQ(popup->Picture->Sprite.Name(), "effects/MAGNET");
}

TEST_F(MainScreenPopups, AuctionRewardsArePresentedOneAfterTheOtherPopupClosed) {
    player->auctionRewards = {PlateReward("64_Bison"), PlateReward("65_Fury")};
    Open();
    EXPECT_TRUE(Queued("64_Bison"));
    EXPECT_FALSE(Queued("65_Fury"));
    EXPECT_EQ(player->auctionRewards.size(), 1u);
    PopupSystem::HideAllPopupsEverywhere();
    game.Frames(10);
    EXPECT_TRUE(Queued("65_Fury"));
    EXPECT_TRUE(player->auctionRewards.empty());
}

TEST_F(MainScreenPopups, AnAuctionRewardTakenElsewhereWhileAPopupShowsIsNotGrantedAgain) {
    player->auctionRewards = {PlateReward("64_Bison")};
    // Load instead of Open: after two frames the start-up has not reached the auction rewards yet,
    // which leaves room to put a message in its way.
    Load();
    game.Frames(2);
    PopupSimpleMessage* message = ui::Singleton<PopupSimpleMessage>::Instance().Get();
    ASSERT_NE(message, nullptr);
    message->Assign(std::make_shared<SimpleMessage>("", "", "", nullptr, nullptr));
    message->popup.Show();
    game.Frames(40);
    EXPECT_FALSE(Queued("64_Bison")) << "the start-up waits for the open popup";
    // The auction page credits the reward on its own when the player continues there.
    player->auctionRewards.clear();
    PopupSystem::HideAllPopupsEverywhere();
    // The start-up has to look at the list again after its wait. A reward remembered from before
    // the popup would be granted here a second time.
    game.Frames(20);
    EXPECT_FALSE(Queued("64_Bison"));
}

TEST_F(MainScreenPopups, TheCloudTapsTellTheStateAndWithoutAnAccountOfferToSignInAgain) {
    Open();
    // On an iPhone the dialog uses the plain CLOUDSAVE title; after Reset the second half expects
    // the keys ending in _ANDROID. Reset also keeps the platform from leaking into other tests.
    host::Platform::SetIPhone(true);
    screen->OnCloudSaveSaved();
    game.Frames(3);
    ASSERT_NE(game.Phone.Dialog.Current(), nullptr);
    EXPECT_EQ(game.Phone.Dialog.Current()->Title, ui::widgetlinks::LocalizedText("CLOUDSAVE"));
    EXPECT_EQ(game.Phone.Dialog.Current()->Buttons[1], "") << "only a close button";
    host::Platform::Reset();
    ASSERT_TRUE(game.Phone.Dialog.Press(0));
    game.Frames(3);

    screen->OnCloudSaveOff();
    game.Frames(3);
    const host::DialogRequest* dialog = game.Phone.Dialog.Current();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->Title, ui::widgetlinks::LocalizedText("CLOUDSAVE_ANDROID"));
    EXPECT_EQ(dialog->Buttons[0], ui::widgetlinks::LocalizedText("CLOUDSAVERETRY"));
    EXPECT_NE(dialog->Text.find(ui::widgetlinks::LocalizedText("CLOUDSAVE_OFF_ANDROID")), std::string::npos);
    ASSERT_TRUE(game.Phone.Dialog.Press(0));
    game.Frames(10);
    EXPECT_EQ(CloudKit::status, CloudKit::Status::LOGGEDIN) << "the retry signed in";
}

TEST_F(MainScreenPopups, TheIndicatorFollowsTheBridgeFromTheNextFrame) {
    Open();
    ASSERT_TRUE(CloudKit::Instance());
    game.Frames(60);
    // Starting from Saved makes the change visible: with Processing already set, an indicator that
    // did nothing would pass.
    screen->SetCloudState(MainUI::CloudState::Saved);
    CloudKit::SetIndicator(CloudKit::Indicator::Processing);
    EXPECT_EQ(MainUI::cloudState, MainUI::CloudState::Saved) << "not from inside the phone's answer";
    game.Frames(2);
    EXPECT_EQ(MainUI::cloudState, MainUI::CloudState::Processing);
    EXPECT_TRUE(screen->CloudSaveStates[1]->ActiveSelf());
    EXPECT_FALSE(screen->CloudSaveStates[0]->ActiveSelf());
    // cloudState is static and outlives the scene, so it is put back for the tests that follow.
    screen->SetCloudState(MainUI::CloudState::Off);
}

TEST_F(MainScreenPopups, TheSettingsSwitchTheSoundAndTellTheAccountsState) {
    Open();
    PopupSettings* settings = ui::Singleton<PopupSettings>::Instance().Get();
    ASSERT_NE(settings, nullptr);
    settings->popup.Show();
    game.Frames(2);
    ASSERT_EQ(settings->AssignedTo(), player);
    EXPECT_EQ(settings->SoundText->Content, ui::widgetlinks::LocalizedText("SOUNDON"));
    settings->OnMusic();
    EXPECT_FALSE(player->MusicOn);
    EXPECT_EQ(settings->MusicText->Content, ui::widgetlinks::LocalizedText("MUSICOFF"));
    EXPECT_FALSE(GamePlayer::LoadOrCreate("")->MusicOn) << "the switch is kept";
    screen->SetCloudState(MainUI::CloudState::Saved);
    settings->OnAccount();
    game.Frames(3);
    ASSERT_NE(game.Phone.Dialog.Current(), nullptr);
    EXPECT_NE(game.Phone.Dialog.Current()->Text.find(ui::widgetlinks::LocalizedText("TOAST_CLOUDSAVE_SAVED_ANDROID")),
              std::string::npos);
    game.Phone.Dialog.Press(0);
    game.Frames(3);
    screen->SetCloudState(MainUI::CloudState::Off);
}

TEST_F(MainScreenPopups, TheTodayPopupShowsOnceARunWhileAGemSaleRunsButNeverInTheStoreSellingChineseEdition) {
    struct Case {
        bool sale, chineseStore, shownBefore;
        bool shows;
    };
    // The first row is the one that shows; each later row changes one condition of it, so a
    // failure points to that condition: no sale, already shown in this run, or the store-selling
    // Chinese edition.
    const Case cases[] = {{true, false, false, true},
                          {false, false, false, false},
                          {true, false, true, false},
                          {true, true, false, false}};
    for (const Case& c : cases) {
        auto settings = std::make_shared<GameSettings>();
        settings->CNVersion = settings->CNVersionWithIAP = c.chineseStore;
        Game::SetSettings(settings);
        Game::GemSale =
            c.sale ? GemSale::FromRemote(R"({"ratio": 1.5, "start": "2026-01-01", "end": "2026-12-31"})") : nullptr;
        PopupToday::shown = c.shownBefore;
        EXPECT_EQ(PopupToday::ShouldBeShown(), c.shows) << c.sale << c.chineseStore << c.shownBefore;
    }
    // Sale, shown flag and settings are process-wide, so they are cleared here; the fixture has no
    // TearDown to do it.
    Game::GemSale = nullptr;
    PopupToday::shown = false;
    Game::ResetSettings();
}

TEST_F(MainScreenPopups, APromotionNotSeenYetOpensTheLeagueListAtStartUp) {
    player->Trophies = 400;
    player->NeedToSeeLeagueAnimation = schema::MetaGame::League1;
    Open();
    // Checks the premise: 400 trophies must lie above League1, or there would be no promotion to
    // show.
    ASSERT_GT(player->League(), schema::MetaGame::League1);
    PopupZoneList* list = ui::Singleton<PopupZoneList>::Instance().Get();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->popup.canvas->Enabled());
}

TEST_F(MainScreenPopups, TheRegionAnswerIsKeptOnlyWhileTheProfileHasNone) {
    GameMessage request(GameMessage::Type::GeoLocation, nullptr, true, GameMessage::TransportMode::Any);
    GameMessage::GeoLocation(request);
    ASSERT_EQ(request.Body.size(), 3u) << "type, weak id and platform";
    EXPECT_EQ(request.Body[0], uint8_t(GameMessage::Type::GeoLocation));
    const std::vector<uint8_t> reply = {uint8_t(GameMessage::Type::GeoLocation), request.Body[1], 2, 0, 'C', 'N'};
    // The question mark counts as no region, so the answer replaces it; the second pass starts
    // from HK, which the same answer must not overwrite.
    player->Region = "?";
    PopupFriendList::GeoLocationReply(reply);
    EXPECT_EQ(player->Region, "CN");
    player->Region = "HK";
    PopupFriendList::GeoLocationReply(reply);
    EXPECT_EQ(player->Region, "HK");
}

} // namespace
