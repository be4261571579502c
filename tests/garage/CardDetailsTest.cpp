/*
 * Drives the garage's card, level-up, fuse and missing-currency popups through the handlers their
 * buttons use, and checks what that does to the player's profile and to the layout on screen. The
 * fixture's `player` is the same object as `Game::gamePlayer`, so a test fills it, assigns a card
 * or the player to a popup, calls a handler and reads coins, gems, cards and parts back. Assigning
 * comes first, since the handlers work on what was assigned. Expected prices are mostly read from
 * the game's tables, so they follow a change of the tables. The `Deck` tests use a bare hub and
 * check which cars are listed and in what order.
 */
#include "core/HubWorld.h"

#include "core/GameSettings.h"
#include "engine/base/Date.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Text.h"
#include "engine/scene/Object.h"
#include "garage/CardLooks.h"
#include "garage/DeckUI.h"
#include "garage/PartSummaryItem.h"
#include "garage/PartWidget.h"
#include "garage/PopupCardDetails.h"
#include "garage/PopupFuse.h"
#include "garage/PopupUpgradeCard.h"
#include "model/Card.h"
#include "model/CardDetailData.h"
#include "model/MetaGame.h"
#include "model/PartDefinition.h"
#include "model/PartInstance.h"
#include "model/PartsConfig.h"
#include "model/SkinData.h"
#include "profile/GamePlayer.h"
#include "shop/PopupNotEnoughHC.h"
#include "shop/PopupNotEnoughSC.h"
#include "ui/Localization.h"
#include "ui/PaginationHelper.h"
#include "ui/ViewRefs.h"
#include "ui/pages/HSnapSwiping.h"

#include <gtest/gtest.h>

#include <cmath>

using testsupport::HubWorld;
using MetaGame = schema::MetaGame;

namespace {

/// The shipped card popup, its level-up and missing-currency popups and the fuse popup over a hub whose profile the
/// test fills.
class CardDetails : public testing::Test {
protected:
    HubWorld game;
    // Held by the fixture and by `Game::gamePlayer` alike, so what a popup changes is visible here
    // without fetching the profile again.
    std::shared_ptr<GamePlayer> player = std::make_shared<GamePlayer>();
    PopupCardDetails* popup = nullptr;
    PopupNotEnoughSC* missingCoins = nullptr;
    PopupNotEnoughHC* missingGems = nullptr;
    PopupFuse* fuse = nullptr;

    // The texts, the hub and the profile are put in place before the first popup is spawned, so
    // each popup starts with all three present.
    void SetUp() override {
        Game::localization = schema::Localization::LoadDefaultValues();
        game.SpawnHub();
        Game::gamePlayer = player;
        popup = Spawn<PopupCardDetails>("popups/CardDetails");
        missingCoins = Spawn<PopupNotEnoughSC>("popups/NotEnoughSC");
        missingGems = Spawn<PopupNotEnoughHC>("popups/NotEnoughHC");
        fuse = Spawn<PopupFuse>("popups/Fuse");
    }
    template <class T>
    T* Spawn(const char* name) {
        // A missing template fails the test but does not end it, as a function that returns a
        // value cannot use `ASSERT_NE`. The caller then gets null.
        engine::Object* made = game.Templates.Spawn(name);
        EXPECT_NE(made, nullptr) << name;
        return made ? made->GetComponent<T>() : nullptr;
    }
    // A popup counts as open when its canvas is enabled, whether or not its object is active.
    bool Open(const PopupCapabilityBase& capability) const { return capability.canvas && capability.canvas->Enabled(); }
    const MetaGame::Cards::Card& Row(MetaGame::ECard car) const { return Game::metaGame->_Cards->GetCardSafe(car); }
    std::shared_ptr<Card> Owned(MetaGame::ECard car, int level, int64_t count) {
        // The returned card is the very object stored in the profile, so a test sees an upgrade
        // through either of them.
        auto card = std::make_shared<Card>(car, *Game::metaGame);
        card->level = level;
        card->count = count;
        player->OwnedCards.push_back(card);
        return card;
    }
    std::shared_ptr<PartInstance> Part(const std::string& id, MetaGame::ECard car = MetaGame::ROOKIE, int slot = -1) {
        const PartDefinition* definition = Game::settings().PartsConfig->GetDefinition(id);
        EXPECT_NE(definition, nullptr) << id;
        // Each call makes a new instance, so several parts of one definition can lie in the
        // profile. Slot -1 means that the part is not fitted.
        std::shared_ptr<PartInstance> part = definition->CreateInstance();
        part->Car = car;
        part->Slot = slot;
        player->Parts.push_back(part);
        return part;
    }
    /// Opens the part card on `part` as a tap on its icon does.
    void Pick(const std::shared_ptr<PartInstance>& part) {
        popup->PartWidget->Assign(part);
        // No tap is simulated, so the flag and the active state are set by hand along with the
        // part.
        popup->PartWidget->Shown = true;
        popup->PartWidget->GetObject().SetActive(true);
    }
};

TEST_F(CardDetails, MissingCoinsArePricedAtTheRateOfTheLargestPackNotBiggerThanThem) {
    // The shop's own packs are replaced by two with different rates: 1000 coins for 10 gems (100
    // coins a gem) and 10000 for 80 (125 a gem).
    auto& packs = Game::metaGame->_Shop->_SC;
    packs.clear();
    for (auto [count, gems] : {std::pair<int64_t, int64_t>{1000, 10}, {10000, 80}}) {
        auto pack = std::make_shared<MetaGame::Shop::SC>();
        pack->Count = count;
        pack->HCPrice = gems;
        packs.push_back(pack);
    }
    // 250 coins are below the smallest pack and use its rate: 2.5 gems, rounded up to 3. A single
    // coin still costs 1 gem. 15000 coins use the rate of the larger pack: 15000 * 80 / 10000 =
    // 120.
    for (auto [coins, gems] : {std::pair<int64_t, int64_t>{250, 3}, {1, 1}, {1000, 10}, {10000, 80}, {15000, 120}})
        EXPECT_EQ(PopupNotEnoughSC::SCtoHC(coins), gems) << coins << " coins";
}

TEST_F(CardDetails, AnUpgradeShortOfCoinsChangesNothingUntilTheMissingCoinsAreBoughtAndThenCompletesOnce) {
    const std::shared_ptr<Card> card = Owned(MetaGame::ROOKIE, 2, 100);
    const MetaGame::Upgrading& upgrading = Game::metaGame->GetUpgrading(Row(card->type).Rarity);
    // The tables are asked with the level the card has before the step, so 2 gives the price and
    // the cards for going from level 2 to 3.
    const int64_t price = upgrading.GetCost(2);
    // Seven coins short, with far more gems than the offer costs, so coins are the only thing
    // missing.
    player->SoftCurrency = price - 7;
    player->HardCurrency = 1000;
    popup->Assign(card);
    EXPECT_EQ(popup->UpgradePrice, price);

    popup->OnUpgrade();
    EXPECT_EQ(card->level, 2) << "nothing changes while coins are missing";
    EXPECT_EQ(player->SoftCurrency, price - 7);
    ASSERT_TRUE(missingCoins->AssignedTo());
    EXPECT_EQ(missingCoins->AssignedTo()->Amount, 7);
    // Kept before buying, so the final gem count can be checked against the price that was
    // offered.
    const int64_t gems = missingCoins->Price;
    EXPECT_EQ(gems, PopupNotEnoughSC::SCtoHC(7));

    // Two calls in a row stand for a double tap.
    missingCoins->OnBuy();
    missingCoins->OnBuy();
    EXPECT_EQ(card->level, 3) << "the bought coins complete the upgrade";
    EXPECT_EQ(card->count, 100 - upgrading.GetCount(2));
    // The purchase adds exactly the missing amount: price - 7 + 7 - price leaves 0.
    EXPECT_EQ(player->SoftCurrency, 0);
    EXPECT_EQ(player->HardCurrency, 1000 - gems) << "a second tap on the closing popup buys nothing";
}

TEST_F(CardDetails, TooFewCardsLeadToThePacksAndNeverToTheCoinOffer) {
    const std::shared_ptr<Card> card = Owned(MetaGame::ROOKIE, 2, 0);
    // Coins are missing as well as cards. The coin offer staying empty therefore shows that the
    // lack of cards is dealt with first.
    player->SoftCurrency = 0;
    popup->Assign(card);
    popup->OnUpgrade();
    EXPECT_FALSE(missingCoins->AssignedTo());
    EXPECT_EQ(card->level, 2);
}

TEST_F(CardDetails, PreparingMovesTheCollectedCardIntoTheGarageOnce) {
    auto card = std::make_shared<Card>(MetaGame::ROAMER, *Game::metaGame);
    card->level = 1;
    // One card more than the unlock takes, so a single charge leaves exactly 1 and a second charge
    // by the repeated `Prepare` would show in the count.
    card->count = Row(MetaGame::ROAMER).UnlockCount + 1;
    player->InCollectionCards.push_back(card);
    popup->Assign(card);
    popup->Prepare();
    popup->Prepare();
    ASSERT_EQ(player->OwnedCards.size(), 1u);
    // The same card object moves from one list to the other; a copy would fail this comparison of
    // pointers.
    EXPECT_EQ(player->OwnedCards[0], card);
    EXPECT_TRUE(player->InCollectionCards.empty());
    EXPECT_EQ(card->count, 1) << "the cards were taken once";
    EXPECT_EQ(card->level, 1);
}

TEST_F(CardDetails, ACollectedCarShortOfCardsShowsASunkBuildWithItsCardsOfThoseNeededAndLightsUpOnceTheyAreIn) {
    ASSERT_EQ(Row(MetaGame::REDGHOST).UnlockCount, 4) << "the table this test reads";
    auto card = std::make_shared<Card>(MetaGame::REDGHOST, *Game::metaGame);
    card->level = 1;
    card->count = 1;
    player->InCollectionCards.push_back(card);
    popup->Assign(card);
    engine::Object* button = popup->PrepareButton.Get();
    ASSERT_NE(button, nullptr);
    // Each look of the button is a child object found by its path; the four are switched on and
    // off separately.
    auto shown = [button](const char* path) { return button->Find(path)->ActiveSelf(); };
    EXPECT_TRUE(shown("Inactive"));
    EXPECT_FALSE(shown("Active"));
    EXPECT_FALSE(shown("Glow"));
    EXPECT_FALSE(shown("Ready"));
    EXPECT_EQ(popup->PrepareCountText->Content, "1/4");
    EXPECT_EQ(button->Find("Inactive/Caption")->GetComponent<engine::Text>()->Content,
              ui::Localized("CARDREADYACTION"));

    // Exactly the needed number is the boundary case: 4 of 4 is already enough. The card is
    // assigned again so that the popup takes in the new count.
    card->count = 4;
    popup->Assign(card);
    EXPECT_FALSE(shown("Inactive"));
    EXPECT_TRUE(shown("Active"));
    EXPECT_TRUE(shown("Glow"));
    EXPECT_TRUE(shown("Ready"));
}

TEST_F(CardDetails, StatsAreShownInMetricUnitsWithTheGainsOfAnUpgradeThatCanBeMadeNow) {
    const std::shared_ptr<Card> card = Owned(MetaGame::ROOKIE, 3, 1000);
    const MetaGame::Cards::Card& row = Row(card->type);
    // The table value is multiplied and then rounded to a whole number: 100 becomes 160.93 and is
    // shown as 161.
    auto shown = [](int64_t value) { return std::to_string(int64_t(std::nearbyint(1.609344 * double(value)))); };
    const auto rows = PopupCardDetails::StatRows(*card, true, true);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_TRUE(rows[0]->Highlight);
    // `rfind` with position 0 can match only at the start, so this checks that the text begins
    // with the present value and " + ".
    EXPECT_EQ(rows[0]->Value.rfind(shown(row.GetLevel(3).HorsePower) + " + ", 0), 0u) << rows[0]->Value;
    // The gain is converted from the difference of the table values, not taken from the two
    // rounded figures. Going from 101 to 102 gives a gain of 1.61, shown as 2, although the
    // figures themselves round to 163 and 164.
    EXPECT_NE(rows[0]->Value.find(shown(row.GetLevel(4).HorsePower - row.GetLevel(3).HorsePower)), std::string::npos);
    // The same card, which could be upgraded, is read with the last argument false: the value then
    // stands alone, without gain or highlight.
    const auto plain = PopupCardDetails::StatRows(*card, true, false);
    EXPECT_EQ(plain[1]->Value, shown(row.GetLevel(3).MaxSpeed));
    EXPECT_FALSE(plain[1]->Highlight);
    EXPECT_EQ(plain[2]->MaxBlocks, row.Durability) << "durability is a bar of blocks";
    EXPECT_EQ(plain[2]->CurrentBlocks, card->durability);
}

TEST_F(CardDetails, ALookIsChargedOnceAndTooFewGemsChargeNothing) {
    const std::shared_ptr<Card> card = Owned(MetaGame::SEVEN, 1, 0);
    const std::shared_ptr<SkinData> skin = Game::settings().GetSkin("SEVEN_sk1");
    ASSERT_TRUE(skin);
    const int64_t price = skin->GetHCPrice();
    player->HardCurrency = price - 1;
    popup->Assign(card);
    // Page and viewed look are set before each purchase, so every call starts from the same state
    // whatever the one before it did to the popup.
    popup->currentPage = PopupCardDetails::Skin;
    popup->viewingSkin = skin->SkinName;
    popup->BuySkinHC();
    EXPECT_EQ(player->HardCurrency, price - 1);
    EXPECT_TRUE(player->Skins.empty());
    EXPECT_TRUE(Open(missingGems->popup)) << "the not-enough-gems popup";

    // Enough for two purchases, so a second charge would really go through and leave 0 instead of
    // being stopped by a lack of gems.
    player->HardCurrency = price * 2;
    popup->currentPage = PopupCardDetails::Skin;
    popup->viewingSkin = skin->SkinName;
    popup->BuySkinHC();
    popup->currentPage = PopupCardDetails::Skin;
    popup->viewingSkin = skin->SkinName;
    popup->BuySkinHC();
    EXPECT_EQ(player->HardCurrency, price) << "an owned name is never charged again";
    // Comparing the whole list also shows that the second call did not add the name again.
    EXPECT_EQ(player->Skins, std::vector<std::string>{skin->SkinName});
    EXPECT_EQ(cardlooks::ResourceName(*card), skin->SkinName) << "the bought paint is on the car";
}

TEST_F(CardDetails, FittingAPartTakesTheLowestFreeSlotAndOneOfAKindReplacesTheOldForTheFee) {
    const std::shared_ptr<Card> card = Owned(MetaGame::ROOKIE, Row(MetaGame::ROOKIE)._PartSlotLevel[1], 0);
    const int32_t fee = Game::settings().PartsConfig->UninstallGems;
    // The gems cover exactly one fee, so the replacement can be paid and the removal after it
    // cannot.
    player->HardCurrency = fee;
    // The old turbo sits in slot 1 and leaves slot 0 empty, so the lowest free slot differs from
    // one simply counted after the fitted parts.
    const std::shared_ptr<PartInstance> old = Part("TURBO_1", MetaGame::ROOKIE, 1);
    const std::shared_ptr<PartInstance> tyres = Part("TIRE_1");
    const std::shared_ptr<PartInstance> turbo = Part("TURBO_2");
    popup->Assign(card);

    Pick(tyres);
    popup->OnPartsAction();
    EXPECT_EQ(tyres->Slot, 0) << "the lowest slot that no fitted part uses";
    EXPECT_EQ(player->HardCurrency, fee) << "fitting costs nothing";

    // Slot 0 holds the tyres and slot 1 the old turbo. A part of a kind already fitted goes where
    // that one was, and the fee pays for taking the old one off.
    Pick(turbo);
    popup->OnPartsAction();
    EXPECT_EQ(turbo->Slot, 1) << "it takes the slot of the turbo it replaces";
    EXPECT_EQ(old->Slot, -1);
    EXPECT_EQ(player->HardCurrency, 0);

    // The part is fitted now, so the same button would take it off, which costs the fee again, and
    // no gems are left.
    Pick(turbo);
    popup->OnPartsAction();
    EXPECT_EQ(turbo->Slot, 1) << "too few gems to take it off: nothing changes";
    EXPECT_TRUE(Open(missingGems->popup));
}

TEST_F(CardDetails, APartForAnotherClassGetsNoAction) {
    const std::shared_ptr<Card> card = Owned(MetaGame::ROOKIE, 12, 0);
    std::string foreign;
    // Keeps the last definition in the set that does not suit the car's class. The assertion below
    // stops the test if the tables hold no such part.
    for (const auto& definition : Game::settings().PartsConfig->Set)
        if (definition && !definition->MatchesType(Row(MetaGame::ROOKIE).Type)) foreign = definition->Name;
    ASSERT_FALSE(foreign.empty());
    const std::shared_ptr<PartInstance> part = Part(foreign);
    // Plenty of gems, so that a lack of them cannot be why nothing happens.
    player->HardCurrency = 1000;
    popup->Assign(card);
    Pick(part);
    popup->UpdateSkins(true, PopupCardDetails::Parts);
    EXPECT_FALSE(popup->PartsAction->ActiveSelf());
    EXPECT_FALSE(popup->PartsGemAction->ActiveSelf());
    // The handler is called although both of its buttons are hidden: it has to refuse the part by
    // itself and not rely on the buttons.
    popup->OnPartsAction();
    EXPECT_EQ(part->Slot, -1);
    EXPECT_EQ(player->HardCurrency, 1000);
}

TEST_F(CardDetails, ThePartCardEndsUnderWhatItShowsAndItsCarRowClearsTheSecondBonus) {
    popup->Assign(Owned(MetaGame::ROOKIE, 12, 0));
    // The last case fits its part to this car, so the profile has to own it besides the car that
    // the popup shows.
    Owned(MetaGame::TAXI, 3, 0);
    struct Case {
        std::vector<std::string> modifiers;
        MetaGame::ECard car;
        int slot;
    };
    // The cases go from the shortest card to the tallest: one bonus, two bonuses, two bonuses and
    // the row of the car that uses the part. The height check in the loop depends on this order.
    const Case cases[] = {
        {{"HD1"}, MetaGame::ROOKIE, -1}, {{"HD3", "SD2"}, MetaGame::ROOKIE, -1}, {{"HD3", "SD2"}, MetaGame::TAXI, 0}};
    float shorter = 0;
    for (const Case& test : cases) {
        const std::shared_ptr<PartInstance> part = Part("TIRE_3", test.car, test.slot);
        part->ModIDs = test.modifiers;
        Pick(part);
        // The layout gets two frames to follow the new part before the rectangles are read.
        game.Frames(2);
        PartWidget& card = *popup->PartWidget;
        const engine::Rect whole = card.GetComponent<engine::RectTransform>()->ScreenRect();
        const engine::Object& last = test.modifiers.size() > 1 ? *card.Mod1 : *card.Mod0;
        const engine::Rect line = last.GetComponent<engine::RectTransform>()->ScreenRect();
        // The card has to reach its last bonus line and be taller than in the case before. Heights
        // are compared without their sign; the first case is compared with 0.
        EXPECT_TRUE(whole.Overlaps(line) && std::abs(whole.Height) > std::abs(shorter)) << test.modifiers.size();
        shorter = whole.Height;
        if (test.slot >= 0) {
            ASSERT_TRUE(card.UsedGroup->ActiveSelf());
            EXPECT_FALSE(card.UsedGroup->GetComponent<engine::RectTransform>()->ScreenRect().Overlaps(line))
                << "the car row under the second bonus";
        }
    }
}

TEST_F(CardDetails, FourPartsFuseIntoOneOfTheNextRarityForThePriceAndTheFeesOfFittedOnes) {
    const PartsConfig& config = *Game::settings().PartsConfig;
    std::vector<std::shared_ptr<PartInstance>> parts;
    // The first two parts are fitted in slots 0 and 1 and the other two are loose, so two removal
    // fees are due.
    for (int index = 0; index < 4; ++index)
        parts.push_back(Part("TIRE_2", MetaGame::ROOKIE, index < 2 ? index : -1));
    // With a fuse price of 100 and a fee of 20, for example, this comes to 140. One gem less has
    // to refuse the whole fusion.
    const int64_t price = config.GetFusePrice(MetaGame::Tier2) + 2 * config.UninstallGems;
    player->HardCurrency = price - 1;
    fuse->Assign(player);
    for (const auto& part : parts) {
        fuse->PartWidget->Assign(part);
        fuse->PartWidget->Shown = true;
        fuse->PartWidget->GetObject().SetActive(true);
        fuse->OnActionButton();
    }
    EXPECT_EQ(fuse->FusePrice, price) << "the rarity's price and the fee of each fitted part";
    fuse->OnFuse();
    EXPECT_EQ(player->Parts.size(), 4u) << "too few gems: the parts stay";
    EXPECT_TRUE(Open(missingGems->popup));

    player->HardCurrency = price;
    // The slots are filled by hand again, so the second attempt does not depend on what the
    // refused one left in them.
    fuse->Fusing = {parts[0], parts[1], parts[2], parts[3]};
    fuse->OnFuse();
    fuse->OnFuse();
    // Four parts go and one comes. The repeated call must neither use up the new part nor make
    // another.
    ASSERT_EQ(player->Parts.size(), 1u);
    const PartDefinition* made = player->Parts[0]->GetDefinition(config);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Rarity, MetaGame::Tier3);
    EXPECT_EQ(player->Parts[0]->GetDefinitionType(), "TIRE");
    EXPECT_EQ(player->HardCurrency, 0) << "fused once";
}

TEST_F(CardDetails, TheFuseFrameEndsUnderItsListWhenOpenedAndWhenAPartGoesIntoASlotOrComesBack) {
    auto* frame = fuse->GetObject().Find("Frame")->GetComponent<engine::RectTransform>();
    auto* list = fuse->GetObject().Find("Frame/List")->GetComponent<engine::RectTransform>();
    auto* content = fuse->GetObject().Find("Frame/List/Content")->GetComponent<engine::RectTransform>();
    // Replaces all parts by `count` equal ones, assigns the player again and answers the frame's
    // height once the layout has had three frames.
    auto own = [&](int count) {
        player->Parts.clear();
        for (int index = 0; index < count; ++index)
            Part("GEAR_1");
        fuse->Assign(player);
        game.Frames(3);
        return frame->Size().y;
    };
    // Read before the first `Assign`, so it is the position that the template gives the frame.
    const float made = frame->AnchoredPosition.y;
    // Four parts fit in a row: 12 fill three rows, 3 stay in one and 5 need two.
    const float full = own(12);
    EXPECT_GT(content->Size().y, list->Size().y) << "three rows scroll inside the frame as made";
    const float oneRow = own(3);
    EXPECT_LT(oneRow, full);
    EXPECT_NEAR(list->Size().y, content->Size().y, 1.0f) << "one row ends the list, no empty band under it";

    const float twoRows = own(5);
    EXPECT_GT(twoRows, oneRow);
    // The popup is opened by enabling its canvas and given 20 frames. The assertion then confirms
    // that opening alone leaves the height as it was.
    fuse->popup.canvas->SetEnabled(true);
    game.Frames(20);
    ASSERT_EQ(frame->Size().y, twoRows);
    // The anchored position belongs to the pivot, so the top edge lies above it by the share of
    // the height over the pivot. With a pivot of 0.5, a height of 800 at y = 0 has its top at 400;
    // shrunk to 600, the frame has to move to y = 100 to keep it there.
    auto top = [frame] { return frame->AnchoredPosition.y + frame->Size().y * (1.0f - frame->Pivot.y); };
    const float openTop = top();
    fuse->PartWidget->Assign(player->Parts[0]);
    fuse->PartWidget->Shown = true;
    fuse->PartWidget->GetObject().SetActive(true);
    fuse->OnActionButton();
    // Confirms that the part left the list before the layout is measured: four of the five remain,
    // which is one row.
    ASSERT_EQ(fuse->FuseSlotOf(*player->Parts[0]), 0);
    game.Frames(3);
    EXPECT_EQ(frame->Size().y, oneRow) << "open, the frame ends under the one row left";
    EXPECT_NEAR(list->Size().y, content->Size().y, 1.0f);
    EXPECT_FLOAT_EQ(top(), openTop) << "the row left stays under the finger";
    // The part card still shows the same part, so its button now takes the part out of the slot.
    fuse->OnActionButton();
    ASSERT_EQ(fuse->FuseSlotOf(*player->Parts[0]), -1);
    game.Frames(3);
    EXPECT_EQ(frame->Size().y, twoRows) << "the part back in the list brings its row back";
    EXPECT_FLOAT_EQ(top(), openTop);
    fuse->popup.canvas->SetEnabled(false);
    // Assigned while closed, the frame has to return to its first position; otherwise the shift
    // made while open would carry over to the next opening.
    own(3);
    EXPECT_FLOAT_EQ(frame->AnchoredPosition.y, made) << "closed, it stands where it was made";
}

TEST_F(CardDetails, AFifthPartOrOneOfAnotherKindStaysOutOfTheFuseSlots) {
    std::vector<std::shared_ptr<PartInstance>> parts;
    for (int index = 0; index < 5; ++index)
        parts.push_back(Part("GEAR_1"));
    const std::shared_ptr<PartInstance> other = Part("DAM_1");
    fuse->Assign(player);
    // Goes through the part card and its button, as a tap would, so the rules for refusing a part
    // are exercised and not bypassed.
    auto add = [&](const std::shared_ptr<PartInstance>& part) {
        fuse->PartWidget->Assign(part);
        fuse->PartWidget->Shown = true;
        fuse->PartWidget->GetObject().SetActive(true);
        fuse->OnActionButton();
    };
    add(parts[0]);
    // The first part sets the kind. Three slots are still free here, so only the kind can keep
    // this part out.
    add(other);
    EXPECT_EQ(fuse->FuseSlotOf(*other), -1) << "another kind";
    // Parts 1 to 3 fill the remaining slots; part 4 is the fifth of its kind and finds none.
    for (int index = 1; index < 5; ++index)
        add(parts[size_t(index)]);
    EXPECT_EQ(fuse->FuseSlotOf(*parts[4]), -1) << "no fifth slot";
    add(parts[0]);
    EXPECT_EQ(fuse->FuseSlotOf(*parts[0]), -1) << "a slotted part's button takes it out";
}

} // namespace

namespace {

TEST_F(CardDetails, ATapHurriesTheLevelUpToTheNewLevelAndTheSpentBar) {
    auto* levelUp = Spawn<PopupUpgradeCard>("popups/UpgradeCard");
    ASSERT_NE(levelUp, nullptr);
    // The card already has its new level and its cards are already spent: this popup only shows an
    // upgrade that has been made.
    const std::shared_ptr<Card> card = Owned(MetaGame::ROOKIE, 4, 0);
    // Asked with level 3, the level before the step, for the cards that going to level 4 took.
    const int64_t spent = Game::metaGame->GetUpgrading(Row(card->type).Rarity).GetCount(3);
    levelUp->Assign(card);
    EXPECT_EQ(levelUp->LevelText->Content, "Level 3") << "the old level until the show reaches the new one";
    // The bar starts full and empties against the same total: if the step took 20 cards, it goes
    // from "20/20" to "0/20".
    EXPECT_EQ(levelUp->CountText->Content, std::to_string(spent) + "/" + std::to_string(spent));
    levelUp->OnTap();
    EXPECT_TRUE(levelUp->finished);
    EXPECT_EQ(levelUp->LevelText->Content, "Level 4") << "hurried, the show still ends on the new level";
    EXPECT_EQ(levelUp->CountText->Content, "0/" + std::to_string(spent));
}

TEST(Deck, LockedCarsAreTheOnesTheLeagueHasNotOpenedEarliestFirstAndNeverOneWithACard) {
    HubWorld game;
    game.SpawnHub();
    auto player = std::make_shared<GamePlayer>();
    Game::gamePlayer = player;
    auto collecting = std::make_shared<Card>(MetaGame::CYBER, *Game::metaGame);
    // The card is only being collected, not owned; that alone has to keep its car off the locked
    // list.
    player->InCollectionCards.push_back(collecting);
    const auto locked = DeckUI::LockedRows(*player);
    ASSERT_FALSE(locked.empty());
    const auto& rows = Game::metaGame->_Cards->_Card;
    EXPECT_EQ(std::ranges::find(locked, rows[size_t(MetaGame::CYBER)]), locked.end()) << "a card is never locked";
    for (size_t index = 0; index < locked.size(); ++index) {
        // The comparison is strict: a car that opens at the player's present league is not locked.
        EXPECT_GT(int(locked[index]->UnlocksAt), int(player->League()));
        if (index == 0) continue;
        const auto& before = *locked[index - 1];
        const auto& after = *locked[index];
        // Neighbours are compared in pairs: the earlier unlock comes first, and of two with the
        // same unlock the one with more levels, or as many.
        EXPECT_TRUE(before.UnlocksAt < after.UnlocksAt ||
                    (before.UnlocksAt == after.UnlocksAt && before.Levels >= after.Levels));
    }
}

TEST(Deck, TilesGoRarestFirstThenByClassThenTheLaterUnlock) {
    HubWorld game;
    game.SpawnHub();
    const auto& rows = Game::metaGame->_Cards->_Card;
    // Only the type is set, so the order has to come from the type and its table row and not from
    // level or count.
    auto card = [](MetaGame::ECard car) {
        Card made;
        made.type = car;
        return made;
    };
    std::vector<MetaGame::ECard> cars;
    for (int car = 0; car < MetaGame::COMINGSOON; ++car)
        cars.push_back(MetaGame::ECard(car));
    // `SortHandler` answers with a signed number, negative when the first card goes first; `< 0`
    // turns that into the yes or no that the sort needs.
    std::ranges::stable_sort(cars, [&](auto a, auto b) { return DeckUI::SortHandler(card(a), card(b)) < 0; });
    for (size_t index = 1; index < cars.size(); ++index) {
        const auto& a = *rows[size_t(cars[index - 1])];
        const auto& b = *rows[size_t(cars[index])];
        // Rarity and unlock are negated so that larger values come first in an ascending
        // comparison: rarity 3 gives -3, which sorts before -2. Class stays ascending.
        const auto key = [](const MetaGame::Cards::Card& row) {
            return std::tuple(-int(row.Rarity), int(row.Type), -int(row.UnlocksAt));
        };
        // Equal keys are allowed, as two cars may share rarity, class and unlock.
        EXPECT_LE(key(a), key(b)) << int(cars[index - 1]) << " before " << int(cars[index]);
    }
}

} // namespace

namespace {

TEST_F(CardDetails, EveryBonusStaysInsideItsRowAndOnlyThreeOrFewerWearTheirNames) {
    struct Fitted {
        const char* part;
        std::vector<std::string> modifiers;
    };
    // Four bonuses but three kinds: SD3 and SD4 belong together and have to share one row entry.
    // The other two sets repeat no kind.
    const std::vector<Fitted> threeKinds = {{"TIRE_4", {"HD4", "SD3"}}, {"CLU_4", {"SD4", "AC3"}}};
    const std::vector<Fitted> fourKinds = {{"TIRE_4", {"HD4", "SD3"}}, {"TURBO_4", {"TS4", "BO3"}}};
    const std::vector<Fitted> sixKinds = {
        {"TIRE_4", {"HD4", "SD3"}}, {"TURBO_4", {"TS4", "BO3"}}, {"CLU_4", {"SP4", "AC3"}}};
    for (const auto& [parts, kinds] :
         {std::pair{threeKinds, size_t(3)}, {fourKinds, size_t(4)}, {sixKinds, size_t(6)}}) {
        // Parts and, at the end of the round, cards are cleared, so the bonuses of one set do not
        // count in the next.
        player->Parts.clear();
        int slot = 0;
        for (const Fitted& fitted : parts)
            Part(fitted.part, MetaGame::ROOKIE, slot++)->ModIDs = fitted.modifiers;
        popup->Assign(Owned(MetaGame::ROOKIE, 10, 0));
        game.Frames(2);
        for (PartModifierSection* section : {popup->PartsTagsSection.Get(), popup->PartsSummarySection.Get()}) {
            ASSERT_NE(section, nullptr);
            // The details row (its pills stand a little over it, above and below) and the overlay on the car.
            const bool overlay = section == popup->PartsSummarySection.Get();
            const engine::Rect bounds = section->GetComponent<engine::RectTransform>()->ScreenRect();
            size_t shown = 0;
            for (const engine::Ref<PartSummaryItem>& item : section->items) {
                // The list may hold empty or switched-off entries; only those on show are measured
                // and counted.
                if (!item || !item->GetObject().ActiveSelf()) continue;
                ++shown;
                const engine::Rect line = item->GetComponent<engine::RectTransform>()->ScreenRect();
                // Half a unit of tolerance keeps rounding in the layout from failing the test.
                EXPECT_GE(line.X, bounds.X - 0.5f) << kinds << " kinds";
                EXPECT_LE(line.XMax(), bounds.XMax() + 0.5f) << kinds << " kinds";
                if (overlay) {
                    EXPECT_GE(line.Y, bounds.Y - 0.5f) << kinds << " kinds";
                    EXPECT_LE(line.YMax(), bounds.YMax() + 0.5f) << kinds << " kinds";
                }
                const bool named = item->Property && item->Property->GetObject().ActiveSelf();
                // The overlay names its bonuses however many there are; the details row drops the
                // names from the fourth kind on.
                EXPECT_EQ(named, overlay || kinds <= 3) << kinds << " kinds";
                if (!named) {
                    // Without the name, icon and value stand together in the middle, not at the pill's two ends.
                    const engine::Rect icon = item->Icon->GetRectTransform()->ScreenRect();
                    const engine::Rect value = item->Value->GetRectTransform()->ScreenRect();
                    // The gap left of the icon has to equal the gap right of the value, which
                    // centres the pair in the pill.
                    EXPECT_NEAR(icon.X - line.X, line.XMax() - value.XMax(), 1.0f) << kinds << " kinds";
                    // Equal gaps would also hold with the two at opposite ends, so the icon's
                    // centre has to be less than a quarter of the width from the middle: between
                    // 25 and 75 in a pill 100 wide.
                    EXPECT_LT(std::abs(icon.X + icon.Width / 2 - (line.X + line.Width / 2)), line.Width / 4)
                        << kinds << " kinds: the icon near the middle";
                }
            }
            EXPECT_EQ(shown, kinds);
        }
        player->OwnedCards.clear();
    }
}

TEST_F(CardDetails, EveryTabLeadsToItsPageOfTheSwiper) {
    const std::shared_ptr<Card> card = Owned(MetaGame::ROOKIE, 1, 0);
    popup->Assign(card);
    PaginationHelper* tabs = popup->PageHelper.Get();
    ASSERT_NE(tabs, nullptr);
    // There is one tab for each page, so a page's number can be used as the index of its tab
    // below.
    ASSERT_EQ(tabs->items.size(), size_t(PopupCardDetails::PageCount));
    for (const auto& tab : tabs->items)
        EXPECT_EQ(tab->HSnapSwiping.Get(), popup->Swiping.Get());
    game.Frames(2);
    tabs->items[PopupCardDetails::Smoke]->OnTap();
    // The swiper gets 60 frames to slide; the position it then reports is counted in pages and has
    // to match the page's number.
    game.Frames(60);
    EXPECT_NEAR(popup->Swiping->ReportedPosition(), float(PopupCardDetails::Smoke), 0.01f);
}

} // namespace
