/*
 * Runs a demo scene whose buttons open a toast or one of three message popups. The popups share
 * one helper that closes what is open before showing the new message. The amounts live in the
 * component's own fields: the first frame writes them to the labels, and collecting a reward
 * raises the coin field at once while an animation chain lets the label catch up.
 */
#include "ui/UiShowcase.h"

#include "core/Game.h"
#include "engine/assets/Assets.h"
#include "engine/base/Date.h"
#include "engine/canvas/Text.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"
#include "model/MetaGame.h"
#include "ui/CodeExtensions.h"
#include "ui/Localization.h"
#include "ui/PopupSimpleMessage.h"
#include "ui/PopupSystem.h"
#include "ui/SinkEffect.h"
#include "ui/ToastSystem.h"
#include "ui/UIAnim.h"
#include "ui/UIAnimSettings.h"
#include "ui/UiSounds.h"

#include <fmt/format.h>

COMPONENT(UiShowcase,
          FIELDS(CoinAmount, CoinSink, GemAmount, GemSink, OPTIONAL(RewardSource), Coins, Gems, Reward, Icons,
                 WaitSeconds),
          HANDLERS(ShowToast, ShowReward, ShowSpeedUp, ShowGemOrAd));

namespace {

/// Icons of one reward leave a little apart, so they stream rather than clump.
constexpr float IconSpacingSeconds = 0.035f;

void ShowMessage(std::shared_ptr<SimpleMessage> message) {
    PopupSystem::HideAllPopupsEverywhere();
    ui::Singleton<PopupSimpleMessage>::DoIfNotNull([&](PopupSimpleMessage& popup) {
        popup.Assign(message);
        popup.popup.Show();
    });
}

} // namespace

void UiShowcase::OnFirstFrame() {
    // The showcase opens without the loader, whose hub would read the texts and the balance table.
    if (!Game::localization) Game::localization = schema::Localization::LoadDefaultValues();
    // Without an asset store in the current world the balance table stays unset, yet the amounts
    // below are still written.
    if (!Game::metaGame)
        if (engine::Assets* assets = engine::Assets::OfCurrentWorld())
            Game::metaGame = schema::MetaGame::LoadDefaultValues(*assets);
    CodeExtensions::SetText(CoinAmount.Get(), fmt::format("{}", Coins));
    CodeExtensions::SetText(GemAmount.Get(), fmt::format("{}", Gems));
}

void UiShowcase::ShowToast() {
    ToastSystem::Show("Silver chest unlocked: open it now!");
}

void UiShowcase::ShowReward() {
    // The button may be pressed after this component is gone, so the callback holds a Ref and
    // checks it instead of capturing this.
    engine::Ref<UiShowcase> self(this);
    ShowMessage(std::make_shared<SimpleMessage>(
        "RACE WON", fmt::format("A clean line at the harbour.\nYou earned {} coins.", Reward), "COLLECT",
        [self] {
            if (UiShowcase* alive = self.Get()) alive->FlyCoins();
        },
        nullptr));
}

void UiShowcase::ShowSpeedUp() {
    ShowMessage(std::make_shared<SimpleMessage>(
        "SKIP THE WAIT", "Your silver chest opens in", [] {}, engine::Date::UtcNow().ToBinary(), WaitSeconds, nullptr));
}

void UiShowcase::ShowGemOrAd() {
    ShowMessage(std::make_shared<SimpleMessage>(
        "MORE SPINS", "Pay gems or watch a short advert for one more spin.", 10, [] {}, [] {}));
}

void UiShowcase::FlyCoins() {
    SinkEffect* sink = CoinSink.Get();
    engine::Text* amount = CoinAmount.Get();
    engine::Object* source = RewardSource.Get();
    if (!sink || !amount || !source) return;
    // The old amount is kept before the field is raised, because the chain counts between the two:
    // with the defaults the label runs from 1250 to 1500, and a second reward starts from 1500.
    const int64_t before = Coins;
    Coins += Reward;
    std::shared_ptr<const SpriteSet> frames = UIAnim::Config().CoinsAnim.Shared();
    engine::Ref<engine::Object> from(source);
    engine::Ref<SinkEffect> to(sink);
    const int icons = Icons;
    UIAnim::New()
        ->Block(UIAnim::BlockingType::SC)
        .UnCancellable()
        .Action([from, to, frames, icons](UIAnim&) {
            ui::sounds::Play("Ring");
            // Each icon gets its own chain so that the flights overlap; steps of one chain would
            // run one after another. With 12 icons the offsets go from 0 to 0.385 seconds.
            for (int icon = 0; icon < icons; ++icon)
                UIAnim::New()->UnCancellable().FlyItem(from.Get(), to.Get(), frames, icon * IconSpacingSeconds);
        })
        .WaitSinkEffect(sink)
        .NumericText(amount, "{0}", before, Coins, true, true)
        .UnBlock()
        .PunchScale(amount, {}, 1.0f);
}
