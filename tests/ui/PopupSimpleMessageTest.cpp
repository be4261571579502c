/*
 * Drives the simple message popup through its three forms: a plain button, a speed-up with a
 * countdown and a price, and a choice between gems and an advert. SetUp wires the popup's texts
 * and groups by hand and replaces the wall clock with one that moves when told to. Present binds a
 * message and shows it; the tests then click, press the back key or let time pass, and check which
 * callbacks ran and in what order. Close reports arrive in a later frame than the close itself, so
 * the tests step before they read them.
 */
#include "ui/PopupFixture.h"

#include "engine/base/Date.h"
#include "engine/base/WallClock.h"
#include "engine/canvas/Text.h"
#include "model/MetaGame.h"
#include "ui/Localization.h"
#include "ui/PopupSimpleMessage.h"
#include "ui/TimeIconController.h"

using namespace engine;
using testsupport::PopupFixture;

namespace {

TEST(SpeedUpPrice, IsTheTimeLeftAtTheRateRoundedUpAndAtLeastOneGem) {
    struct Case {
        double secondsLeft;
        double gemsPerMinute;
        int64_t gems;
    };
    // Traced: 90 s at 0.5 is 0.75 and becomes 1; 200 s at 2 is 6.67 and becomes 7; 61 s at 1 is
    // just over 1 and becomes 2. A rate of 0 still costs 1, the lower limit, and 3600 s at 1 is
    // exactly 60, which must not be rounded further up.
    for (const Case& c : {Case{90, 0.5, 1}, Case{200, 2, 7}, Case{200, 0, 1}, Case{3600, 1, 60}, Case{61, 1, 2}})
        EXPECT_EQ(PopupSimpleMessage::SpeedUpPrice(c.secondsLeft, c.gemsPerMinute), c.gems)
            << c.secondsLeft << " s at " << c.gemsPerMinute << " gems a minute";
}

class MessagePopup : public PopupFixture {
protected:
    // Stands still unless a test advances it, so stepping frames alone leaves the countdown's time
    // unchanged.
    FixedWallClock clock{Date(2026, 3, 1, 12, 0, 0, DateKind::Utc).Ticks()};
    PopupSimpleMessage* popup = nullptr;
    TimeIconController* icon = nullptr;

    void SetUp() override {
        // The clock is lent by address and the game state is static, so TearDown clears them
        // before the fixture's members go away.
        WallClock::SetCurrent(&clock);
        Game::metaGame = std::make_shared<schema::MetaGame>();
        Game::metaGame->_Cards = std::make_shared<schema::MetaGame::Cards>();
        // The rate behind the prices the speed-up test expects, in gems per minute.
        Game::metaGame->_Cards->SpeecUpHCPerMin = 2.0;
        Game::localization = schema::Localization::LoadDefaultValues();
        MakeRoot();
        // The popup has to exist before the first Label call, which uses it as the default parent.
        popup = AddPopup<PopupSimpleMessage>("Message");
        popup->Title = Ref<Text>(Label("Title"));
        popup->Message = Ref<Text>(Label("Body"));
        popup->OkButtonGroup = Ref<Object>(Panel("Ok", &popup->GetObject()));
        popup->ButtonText = Ref<Text>(Label("Caption", popup->OkButtonGroup.Get()));
        popup->SpeedUpGroup = Ref<Object>(Panel("SpeedUp", &popup->GetObject()));
        popup->TimeLeftText = Ref<Text>(Label("TimeLeft", popup->SpeedUpGroup.Get()));
        popup->PriceText = Ref<Text>(Label("Price", popup->SpeedUpGroup.Get()));
        Object* clockObject = Panel("Clock", popup->SpeedUpGroup.Get());
        Panel("Hand", clockObject);
        icon = clockObject->AddComponent<TimeIconController>();
        icon->Hand = Ref<Object>(clockObject->Find("Hand"));
        popup->TimeIcon = Ref<TimeIconController>(icon);
        popup->GemOrAdGroup = Ref<Object>(Panel("GemOrAd", &popup->GetObject()));
        popup->GemButtonObject = Ref<Object>(Panel("Gem", popup->GemOrAdGroup.Get()));
        popup->GemPriceText = Ref<Text>(Label("GemPrice", popup->GemButtonObject.Get()));
        OpenRoot();
        // Lets the fade that follows the root's creation run out, so a test starts with the popup
        // closed and the overlay at rest.
        StepSeconds(1.5f);
    }
    void TearDown() override {
        WallClock::SetCurrent(nullptr);
        Game::metaGame = nullptr;
        Game::localization = nullptr;
    }

    Text* Label(const std::string& name, Object* parent = nullptr) {
        return Panel(name, parent ? parent : &popup->GetObject())->AddComponent<Text>();
    }
    /// Runs frames while the device clock keeps pace.
    void Wait(float seconds) {
        // The clock moves before each frame, so the frame sees the new time. Both advance by the
        // same amount and stay in step.
        for (int frame = 0; frame < int(std::lround(seconds / Frame)); ++frame) {
            clock.AdvanceSeconds(Frame);
            Step();
        }
    }
    void Present(std::shared_ptr<SimpleMessage> message) {
        // The message is bound before the popup is shown, so the popup never opens with the texts
        // of the message before it.
        popup->Assign(std::move(message));
        popup->popup.Show();
    }
    // Whether a popup is open shows in its canvas being enabled, not in its object being active.
    bool Open() const { return popup->popup.canvas->Enabled(); }
    static bool Shown(const Ref<Object>& group) { return group->ActiveSelf(); }
};

TEST_F(MessagePopup, TheButtonRunsTheActionOnceAndOneFrameLaterReportsAButtonClose) {
    int actions = 0;
    std::vector<bool> closes;
    Present(std::make_shared<SimpleMessage>(
        "Remove friend", "Sure?", "OK", [&] { ++actions; }, [&](bool byButton) { closes.push_back(byButton); }));
    EXPECT_EQ(popup->Title->Content, "Remove friend");
    EXPECT_EQ(popup->ButtonText->Content, "OK");
    EXPECT_TRUE(Shown(popup->OkButtonGroup));
    EXPECT_FALSE(Shown(popup->SpeedUpGroup));
    popup->OnClick();
    // The second click comes before any frame has run and must find the message already used up; a
    // double tap would otherwise run the action twice.
    popup->OnClick();
    EXPECT_EQ(actions, 1);
    EXPECT_FALSE(Open());
    EXPECT_TRUE(closes.empty()) << "onClose runs a frame after the close";
    Step(2);
    EXPECT_EQ(closes, std::vector<bool>{true});
}

// Closing by key still reports, but with false, which is how the owner of the message tells it
// from a press of the button.
TEST_F(MessagePopup, TheBackKeyClosesWithoutTheAction) {
    int actions = 0;
    std::vector<bool> closes;
    Present(std::make_shared<SimpleMessage>(
        "T", "M", "OK", [&] { ++actions; }, [&](bool byButton) { closes.push_back(byButton); }));
    TapKey(Key::Escape);
    Step();
    EXPECT_EQ(actions, 0);
    EXPECT_EQ(closes, std::vector<bool>{false});
}

// The first message's report is still pending when the second is assigned to the same popup. The
// report must therefore stay with its own message: if it were looked up on the popup a frame
// later, the second one's would run instead and the first one's be lost.
TEST_F(MessagePopup, AMessageShownInTheFrameOfAnotherOnesCloseKeepsItsActionAndItsCloseReport) {
    std::vector<std::string> events;
    auto first = std::make_shared<SimpleMessage>(
        "First", "M", "OK", [&] { events.push_back("first action"); }, [&](bool) { events.push_back("first closed"); });
    auto second = std::make_shared<SimpleMessage>(
        "Second", "M", "OK", [&] { events.push_back("second action"); },
        [&](bool) { events.push_back("second closed"); });
    Present(first);
    root->HideAllPopups();
    Present(second); // a link that arrives over an open message: close, assign, show
    Step(3);
    EXPECT_EQ(events, std::vector<std::string>{"first closed"});
    EXPECT_TRUE(Open());
    popup->OnClick();
    Step(2);
    EXPECT_EQ(events, (std::vector<std::string>{"first closed", "second action", "second closed"}));
}

TEST_F(MessagePopup, ASpeedUpCountsDownEachSecondWithItsPriceAndClosesWhenTheWaitIsOver) {
    std::vector<bool> closes;
    // The wait starts at the fixed clock's present time, so the full 200 s are left when the popup
    // opens.
    const int64_t started = Date::UtcNow().ToBinary();
    Present(std::make_shared<SimpleMessage>(
        "Skip the wait", "Open it now?", [] {}, started, 200, [&](bool byButton) { closes.push_back(byButton); }));
    EXPECT_TRUE(Shown(popup->SpeedUpGroup));
    EXPECT_FALSE(Shown(popup->OkButtonGroup));
    EXPECT_EQ(popup->PriceText->Content, "7") << "200 s at 2 gems a minute";
    // 200 s is 3m20s; the text stands one second higher because it names the second that is still
    // running.
    EXPECT_EQ(popup->TimeLeftText->Content, "3m21s") << "a wait shows the second it is in";
    EXPECT_TRUE(icon->Counting);

    Wait(60.0f);
    // About 140 s are left. Adding up frame lengths may put the clock slightly to either side of a
    // full second, so the check accepts any text from 2m20s to 2m29s. The price is 140 / 60 * 2 =
    // 4.67, rounded up to 5.
    EXPECT_TRUE(popup->TimeLeftText->Content.starts_with("2m2")) << popup->TimeLeftText->Content;
    EXPECT_EQ(popup->PriceText->Content, "5");
    // Together with the first wait this makes 201 s, one past the end.
    Wait(141.0f);
    EXPECT_FALSE(Open()) << "the countdown closes the popup at zero";
    EXPECT_FALSE(popup->ticking);
    EXPECT_FALSE(icon->Counting) << "the clock stops with the countdown";
    Step();
    // Running out counts as a close without the button.
    EXPECT_EQ(closes, std::vector<bool>{false});
}

TEST_F(MessagePopup, AGemOrAdvertChoiceWithoutAPriceOffersOnlyTheAdvertAndStaysOpen) {
    int gems = 0;
    int adverts = 0;
    Present(std::make_shared<SimpleMessage>("More gems", "Watch?", 0, [&] { ++gems; }, [&] { ++adverts; }));
    EXPECT_TRUE(Shown(popup->GemOrAdGroup));
    EXPECT_FALSE(Shown(popup->GemButtonObject));
    // Unlike the plain button, the advert can be chosen again and again: both calls count and the
    // popup stays open.
    popup->OnAd();
    popup->OnAd();
    EXPECT_EQ(adverts, 2);
    EXPECT_TRUE(Open());

    // The second message replaces the first while the popup is still open, and with a price of 12
    // the gem button has to come back.
    Present(std::make_shared<SimpleMessage>("More gems", "Pay?", 12, [&] { ++gems; }, [&] { ++adverts; }));
    EXPECT_TRUE(Shown(popup->GemButtonObject));
    EXPECT_EQ(popup->GemPriceText->Content, "12");
    popup->OnGem();
    EXPECT_EQ(gems, 1);
    EXPECT_TRUE(Open());
}

} // namespace
