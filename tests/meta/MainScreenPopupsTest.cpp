#include "core/HubWorld.h"

#include "engine/graphics/GraphicsTestSupport.h"
#include "engine/graphics/components/RenderWorld.h"

#include "engine/assets/Scenes.h"
#include "engine/canvas/Canvas.h"
#include "engine/scene/World.h"
#include "host/Platform.h"
#include "meta/MainUI.h"
#include "meta/PopupRevealCard.h"
#include "model/Card.h"
#include "model/TrophyHuntReward.h"
#include "net/CloudKit.h"
#include "profile/GamePlayer.h"
#include "shop/PopupSpecialReward.h"
#include "ui/Localization.h"
#include "ui/PopupSystem.h"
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

    void SetUp() override {
        Game::localization = schema::Localization::LoadDefaultValues();
        game.SpawnHub();
        Game::gamePlayer = player;
        player->GDPR = true;
    }
    void Open() {
        engine::RenderWorld::Install(game.World, engine::graphicstest::SharedGraphicsPointer());
        auto& scenes = game.World.Set(std::make_shared<engine::Scenes>(game.World, game.Assets, game.Templates));
        scenes.Load("MetaGame");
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
    void Tap() {
        PopupRevealCard* reveal = ui::Singleton<PopupRevealCard>::Instance().Get();
        ASSERT_NE(reveal, nullptr);
        reveal->OnTap();
        game.Frames(2);
    }
};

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
    EXPECT_EQ(player->OpeningSC, 0);
    EXPECT_EQ(player->HardCurrency, 20) << "gems come second";
    Tap();
    EXPECT_EQ(player->HardCurrency, 25);
    EXPECT_EQ(player->OpeningHC, 0);
    Tap();
    EXPECT_EQ(player->OpeningCards.size(), 2u) << "the first car's cards left the pending opening";

    // The game is killed here: the stored profile holds the rest pending and the rest only.
    const std::shared_ptr<GamePlayer> stored = GamePlayer::LoadOrCreate("");
    EXPECT_EQ(stored->SoftCurrency, 1100);
    EXPECT_EQ(stored->HardCurrency, 25);
    EXPECT_EQ(stored->OpeningSC, 0);
    EXPECT_EQ(stored->OpeningHC, 0);
    ASSERT_EQ(stored->OpeningCards.size(), 2u);
    EXPECT_EQ(stored->OpeningCards[0]->type, schema::MetaGame::BISON);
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

TEST_F(MainScreenPopups, TheCloudTapsTellTheStateAndWithoutAnAccountOfferToSignInAgain) {
    Open();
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

} // namespace
