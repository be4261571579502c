#pragma once

#include "engine/scene/Ref.h"
#include "ui/MPBehaviour.h"
#include "ui/PopupCapability.h"
#include "ui/Singleton.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace engine {
class Object;
class Text;
} // namespace engine
class TimeIconController;

/// The data of the generic message popup, in one of three kinds: one button, a skip-the-wait countdown with its
/// gem price, or a choice between gems and an advert.
struct SimpleMessage {
    enum Kind : int { OneButton = 0, SpeedUp = 1, GemOrAd = 2 };

    std::string title;
    std::string message;
    /// Caption of the one button.
    std::string button;
    /// One button: run by it; speed-up: the skip; gems or advert: the gem choice.
    std::function<void()> action;
    /// Gems or advert: the advert choice.
    std::function<void()> actionSecondary;
    /// Run one frame after the popup closes, with true when its button closed it.
    std::function<void(bool)> onClose;
    int type = OneButton;
    /// Speed-up: start of the wait, a stored date value.
    int64_t lastTime = 0;
    /// Speed-up: length of the wait in seconds.
    int refreshTime = 0;
    /// Gems or advert: the price; 0 or less offers only the advert.
    int gemPrice = 0;

    SimpleMessage() = default;
    SimpleMessage(std::string title, std::string message, std::string button, std::function<void()> action,
                  std::function<void(bool)> onClose);
    SimpleMessage(std::string title, std::string message, std::function<void()> action, int64_t lastTime,
                  int refreshTime, std::function<void(bool)> onClose);
    SimpleMessage(std::string title, std::string message, int gemPrice, std::function<void()> actionGem,
                  std::function<void()> actionAd);
};

/// The generic message popup: a title and a message with one button, a countdown that ticks each second with its
/// gem price, or a gems-or-advert choice. Callers assign a `SimpleMessage` and show the popup; the popup reports its
/// close to the message's `onClose`.
class PopupSimpleMessage : public ui::MPBehaviour<SimpleMessage> {
public:
    class PopupSimpleMessagePopup : public PopupCapability<PopupSimpleMessage> {
    public:
        using PopupCapability::PopupCapability;
    };

    ui::Singleton<PopupSimpleMessage> Singleton{*this};
    PopupSimpleMessagePopup popup{*this};
    engine::Ref<engine::Text> Title;
    engine::Ref<engine::Text> Message;
    engine::Ref<engine::Text> ButtonText;
    engine::Ref<engine::Object> OkButtonGroup;
    engine::Ref<engine::Object> SpeedUpGroup;
    engine::Ref<engine::Text> TimeLeftText;
    engine::Ref<engine::Text> PriceText;
    engine::Ref<TimeIconController> TimeIcon;
    engine::Ref<engine::Object> GemOrAdGroup;
    engine::Ref<engine::Object> GemButtonObject;
    engine::Ref<engine::Text> GemPriceText;
    bool LastResult = false;
    /// A speed-up countdown runs.
    bool ticking = false;
    /// The current gem price of a speed-up.
    int64_t price = 0;

    bool CreateWhileInactive() const override { return true; }
    void Assign(Data conf) override;
    void OnClick();
    void OnGem();
    void OnAd();
    /// The popup's close handler.
    void OnClose();

    /// The gem price of skipping `secondsLeft` at `gemsPerMinute`: at least 1, rounded up.
    static int64_t SpeedUpPrice(double secondsLeft, double gemsPerMinute);

private:
    void ShowSpeedUp(const SimpleMessage& shown);
    void StopTicking();
    static engine::Routine Tick(engine::Ref<PopupSimpleMessage> popup);
    static engine::Routine OnCloseCo(std::shared_ptr<SimpleMessage> closed, bool result);
};
