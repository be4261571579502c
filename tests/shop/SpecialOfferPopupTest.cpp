/*
 * Checks the popup that sells a single offer for gems, spawned from its templates without the shop
 * scene. SetUp builds the popup and makes the offer current on the profile, and Open then assigns
 * and shows it. Whether an offer was taken or declined is read from the profile's offer list and
 * from the analytics lines the popup writes.
 */
#include "core/HubWorld.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/Text.h"
#include "engine/scene/Object.h"
#include "model/SpecialOffers.h"
#include "profile/GamePlayer.h"
#include "shop/PopupSpecialOffer.h"
#include "ui/Localization.h"
#include "ui/PopupSystem.h"

#include <gtest/gtest.h>

namespace {

/// The shipped offer popup under a popup root, with one card offer current.
class SpecialOfferPopup : public testing::Test {
protected:
    testsupport::HubWorld game;
    std::shared_ptr<GamePlayer> player = std::make_shared<GamePlayer>();
    std::shared_ptr<TrophyHuntReward> offer = std::make_shared<TrophyHuntReward>();
    // Points at the component on the spawned object; the fixture does not own it.
    PopupSpecialOffer* popup = nullptr;
    int price = 0;

    void SetUp() override {
        Game::localization = schema::Localization::LoadDefaultValues();
        game.SpawnHub();
        Game::gamePlayer = player;
        engine::Object* root = game.Templates.Spawn("popups/Root");
        engine::Object* made = game.Templates.Spawn("popups/SpecialOffer", root);
        ASSERT_TRUE(made);
        popup = made->GetComponent<PopupSpecialOffer>();
        offer->Card = schema::MetaGame::SAFARI;
        offer->CardCount = 3;
        // The offer must be on the profile's current list, since taking it is checked by its
        // removal from there.
        player->CurrentSpecialOffers = {offer};
        // Read from the settings so a new price does not break the tests. It must be above zero,
        // or price - 1 would be a negative balance.
        price = Game::settings().SpecialOffers()->GemPriceVanity;
        ASSERT_GT(price, 0);
    }
    void Open() {
        // Assigned before it is shown, so the popup opens with its offer in place.
        popup->Assign(offer);
        popup->popup.Show();
        game.Frames(2);
    }
};

TEST_F(SpecialOfferPopup, TooFewGemsLeaveTheOfferOpenAndEnoughTakeItWithBothEvents) {
    // One gem short is the closest refusal; later, price + 5 must leave exactly 5.
    player->HardCurrency = price - 1;
    Open();
    EXPECT_TRUE(popup->GemButtonObject->ActiveSelf());
    EXPECT_EQ(popup->GemButtonPrice->Content, std::to_string(price));
    popup->OnBuyByGem();
    EXPECT_EQ(player->HardCurrency, price - 1);
    EXPECT_EQ(player->CurrentSpecialOffers.size(), 1u) << "the offer stays while the gems are missing";

    player->HardCurrency = price + 5;
    popup->OnBuyByGem();
    game.Frames(2);
    EXPECT_EQ(player->HardCurrency, 5);
    EXPECT_TRUE(player->CurrentSpecialOffers.empty());
    const auto refused = game.AnalyticsLines("SO_Refuse_Card");
    const auto accepted = game.AnalyticsLines("SO_Accept_Card");
    EXPECT_EQ(refused.size(), 1u) << "closing to take it declines first";
    EXPECT_EQ(accepted.size(), 1u);
}

TEST_F(SpecialOfferPopup, AClosedOfferRedrawnForALanguageChangeNeitherTicksNorDeclinesAgain) {
    Open();
    PopupSystem::HideAllPopupsEverywhere();
    game.Frames(2);
    ASSERT_FALSE(popup->ticking);
    // The prefix matches declines of any kind. The count is taken after the first close, so that
    // close's own decline is not held against the redraw.
    const size_t declines = game.AnalyticsLines("SO_Refuse_").size();
    popup->ReAssign();
    // Gives a wrongly restarted countdown time to show itself.
    game.Frames(70);
    EXPECT_FALSE(popup->ticking);
    PopupSystem::HideAllPopupsEverywhere();
    game.Frames(2);
    EXPECT_EQ(game.AnalyticsLines("SO_Refuse_").size(), declines);
}

} // namespace

TEST_F(SpecialOfferPopup, AnOpenOfferFollowsALanguageChangeAndStaysCurrentUndeclined) {
    using Localization = schema::Localization;
    // The test supplies its own German texts, so it does not depend on the shipped translation.
    // Placeholder 0 takes the card count and 1 the car's name, giving "Hol dir 3 Karten:
    // Wüstenfuchs".
    Game::localization->_Key[Localization::GET_CAR]._L[Localization::German] = "Hol dir {0} Karten: {1}";
    Game::localization->_Key[Localization::Car_SAFARI]._L[Localization::German] = "Wüstenfuchs";
    Open();
    const std::string english = popup->Message->Content;
    player->Language = Localization::German;
    // The popup is still open here and must redraw in place, without the close that would count as
    // a decline.
    Game::RefreshLanguage();
    game.Frames(2);
    EXPECT_NE(popup->Message->Content, english);
    EXPECT_EQ(popup->Message->Content, "Hol dir 3 Karten: Wüstenfuchs");
    EXPECT_TRUE(popup->popup.canvas->Enabled());
    EXPECT_EQ(player->CurrentSpecialOffers.size(), 1u);
    EXPECT_TRUE(game.AnalyticsLines("SO_Refuse_").empty()) << "a redraw declines nothing";
}
