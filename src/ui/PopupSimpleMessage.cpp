/*
 * Fills the message popup from a SimpleMessage, keeps a wait's countdown and price current, and
 * reports the close. Assign must come before the popup is shown, because it sets the HideDelegate
 * that Show registers. For a speed-up, Assign starts Tick through ShowSpeedUp, and Tick calls
 * Assign again each second until the flag `ticking` is cleared. On closing, OnClose hands the
 * message and LastResult to a routine that calls onClose a frame later and clears the callbacks,
 * so a message serves one showing.
 */
#include "ui/PopupSimpleMessage.h"

#include "core/Game.h"
#include "engine/canvas/Text.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "model/MetaGame.h"
#include "ui/CodeExtensions.h"
#include "ui/LHelp.h"
#include "ui/PopupSystem.h"
#include "ui/TimeIconController.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

COMPONENT(PopupSimpleMessage, BASE(ui::MPBehaviour<>),
          FIELDS(popup, Title, Message, OPTIONAL(ButtonText), OPTIONAL(OkButtonGroup), OPTIONAL(SpeedUpGroup),
                 OPTIONAL(TimeLeftText), OPTIONAL(PriceText), OPTIONAL(TimeIcon), OPTIONAL(GemOrAdGroup),
                 OPTIONAL(GemButtonObject), OPTIONAL(GemPriceText)),
          HANDLERS(OnClick, OnGem, OnAd));

namespace {

/// Gems per minute of a skipped wait, from the balance table; 0 (every skip costs the one-gem minimum) while it is
/// not loaded.
double SpeedUpGemsPerMinute() {
    return Game::metaGame && Game::metaGame->_Cards ? Game::metaGame->_Cards->SpeecUpHCPerMin : 0.0;
}

// The groups are optional in the template, so an unset one is passed over.
void SetShown(const engine::Ref<engine::Object>& group, bool shown) {
    if (engine::Object* alive = group.Get()) alive->SetActive(shown);
}

} // namespace

SimpleMessage::SimpleMessage(std::string title, std::string message, std::string button, std::function<void()> action,
                             std::function<void(bool)> onClose)
    : title(std::move(title)), message(std::move(message)), button(std::move(button)), action(std::move(action)),
      onClose(std::move(onClose)), type(OneButton) {}

SimpleMessage::SimpleMessage(std::string title, std::string message, std::function<void()> action, int64_t lastTime,
                             int refreshTime, std::function<void(bool)> onClose)
    : title(std::move(title)), message(std::move(message)), action(std::move(action)), onClose(std::move(onClose)),
      type(SpeedUp), lastTime(lastTime), refreshTime(refreshTime) {}

// Takes no onClose, so closing a message built this way calls nothing back.
SimpleMessage::SimpleMessage(std::string title, std::string message, int gemPrice, std::function<void()> actionGem,
                             std::function<void()> actionAd)
    : title(std::move(title)), message(std::move(message)), action(std::move(actionGem)),
      actionSecondary(std::move(actionAd)), type(GemOrAd), gemPrice(gemPrice) {}

int64_t PopupSimpleMessage::SpeedUpPrice(double secondsLeft, double gemsPerMinute) {
    const double gems = secondsLeft * gemsPerMinute / 60.0;
    // 100 seconds at 2 gems per minute give 3.33, so 4 gems; a rate of 0 gives the minimum of 1.
    // Narrowing to float first drops tiny errors of the double arithmetic, so 3.0000000001 costs 3
    // and not 4.
    return std::max<int64_t>(1, int64_t(std::ceil(float(gems))));
}

void PopupSimpleMessage::Assign(Data conf) {
    MPBehaviour<SimpleMessage>::Assign(conf);
    // A null message leaves the texts, groups and close handler as they were.
    if (!conf) return;
    CodeExtensions::SetText(Title.Get(), conf->title);
    CodeExtensions::SetText(Message.Get(), conf->message);
    engine::Ref<PopupSimpleMessage> self(this);
    // Holds a Ref instead of `this`, so a close that comes after the popup is destroyed does
    // nothing.
    popup.HideDelegate = [self] {
        if (PopupSimpleMessage* alive = self.Get()) alive->OnClose();
    };
    switch (conf->type) {
    case SimpleMessage::SpeedUp:
        SetShown(GemOrAdGroup, false);
        SetShown(OkButtonGroup, false);
        SetShown(SpeedUpGroup, true);
        ShowSpeedUp(*conf);
        break;
    case SimpleMessage::GemOrAd:
        SetShown(GemOrAdGroup, true);
        SetShown(OkButtonGroup, false);
        SetShown(SpeedUpGroup, false);
        SetShown(GemButtonObject, conf->gemPrice > 0);
        if (conf->gemPrice > 0) CodeExtensions::SetText(GemPriceText.Get(), fmt::format("{}", conf->gemPrice));
        break;
    default:
        SetShown(GemOrAdGroup, false);
        CodeExtensions::SetText(ButtonText.Get(), conf->button);
        SetShown(OkButtonGroup, true);
        SetShown(SpeedUpGroup, false);
        // Ends a countdown left by an earlier speed-up message; Tick would otherwise go on
        // assigning this one every second.
        StopTicking();
        break;
    }
    // Each assignment starts unconfirmed, so onClose hears false unless OnClick raised the flag
    // just before the close.
    LastResult = false;
}

void PopupSimpleMessage::ShowSpeedUp(const SimpleMessage& shown) {
    const double left = LHelp::GetTimeLeft(shown.lastTime, shown.refreshTime);
    if (left <= 0) {
        // The wait is over: there is nothing left to skip.
        StopTicking();
        if (PopupSystem* root = popup.popupSystem.Get()) root->HideAllPopups();
        return;
    }
    // Tick itself comes through here by way of Assign, with the flag already set, and must not
    // start another countdown.
    if (!ticking) StartRoutine(Tick(engine::Ref<PopupSimpleMessage>(this)));
    price = SpeedUpPrice(left, SpeedUpGemsPerMinute());
    CodeExtensions::SetText(PriceText.Get(), fmt::format("{}", price));
    CodeExtensions::SetText(TimeLeftText.Get(), LHelp::FormatTimeLeft(shown.lastTime, shown.refreshTime));
}

void PopupSimpleMessage::StopTicking() {
    ticking = false;
    if (TimeIconController* icon = TimeIcon.Get()) icon->StopCounting();
}

engine::Routine PopupSimpleMessage::Tick(engine::Ref<PopupSimpleMessage> popup) {
    if (!popup || popup->ticking) co_return;
    // Must be set before the Assign below, whose ShowSpeedUp starts a new Tick while it is false.
    popup->ticking = true;
    if (TimeIconController* icon = popup->TimeIcon.Get()) icon->StartCounting();
    // The popup can be destroyed during the wait, so the ref is tested again on each round.
    while (popup && popup->ticking) {
        std::shared_ptr<SimpleMessage> shown = popup->AssignedTo();
        if (!shown) co_return;
        popup->Assign(shown);
        co_await engine::Seconds(1.0f);
    }
    // A stop is noticed only when the second under way has passed; with this further one, the
    // notice below follows the stop by one to two seconds.
    co_await engine::Seconds(1.0f);
    // Whatever the skip changed is shown everywhere once the countdown is over.
    if (Game::gamePlayer) ui::MPBehaviour<GamePlayer>::NotifyChange(Game::gamePlayer);
}

void PopupSimpleMessage::OnClick() {
    // Raised before hiding, because OnClose passes on the value it finds at that moment.
    LastResult = true;
    // Taken before the close: a handler may assign the next message at once, and its action must survive.
    std::shared_ptr<SimpleMessage> clicked = AssignedTo();
    if (PopupSystem* root = popup.popupSystem.Get()) root->HideAllPopups();
    if (clicked && clicked->action) {
        // Moved out of the message so that it runs at most once, and so that the function stays
        // alive while it runs.
        std::function<void()> action = std::exchange(clicked->action, nullptr);
        action();
    }
}

void PopupSimpleMessage::OnGem() {
    // Unlike OnClick, this neither closes the popup nor takes the action out, so a second tap runs
    // it again. The local pointer keeps the message alive even if the action assigns another.
    if (std::shared_ptr<SimpleMessage> shown = AssignedTo(); shown && shown->action) shown->action();
}

void PopupSimpleMessage::OnAd() {
    if (std::shared_ptr<SimpleMessage> shown = AssignedTo(); shown && shown->actionSecondary) shown->actionSecondary();
}

void PopupSimpleMessage::OnClose() {
    StopTicking();
    // Message and result are taken now, since an Assign before the next frame would replace both.
    StartRoutine(OnCloseCo(AssignedTo(), LastResult));
}

engine::Routine PopupSimpleMessage::OnCloseCo(std::shared_ptr<SimpleMessage> closed, bool result) {
    // The frame's delay lets the action that OnClick runs right after hiding go before onClose.
    co_await engine::NextFrame();
    if (!closed) co_return;
    if (closed->onClose) {
        std::function<void(bool)> onClose = std::exchange(closed->onClose, nullptr);
        onClose(result);
    }
    // Releases whatever the callbacks captured, even while someone still holds the message.
    closed->action = nullptr;
    closed->actionSecondary = nullptr;
}
