/*
 * Checks whether the welcome-back greeting is due and shows it once the screen is free, writing to
 * the profile before the popup opens.
 */
#include "shop/PopupWelcomeBack.h"

#include "core/Game.h"
#include "engine/reflect/Reflect.h"
#include "model/SeasonData.h"
#include "profile/GamePlayer.h"
#include "ui/WidgetLinks.h"

COMPONENT(PopupWelcomeBack, BASE(ui::MPBehaviour<>), FIELDS(popup));

bool PopupWelcomeBack::IsDue() {
    const GamePlayer* player = Game::gamePlayer.get();
    if (!player || !player->WelcomeBack || !Game::WelcomeBack || !player->RemoteSeason) return false;
    const std::optional<engine::Date> end = engine::Date::FromBinary(player->RemoteSeason->EndTime);
    return end && *end > GamePlayer::Now(true);
}

engine::Routine PopupWelcomeBack::Show() {
    while (ui::widgetlinks::IsAnyPopupOpen() || !Game::gamePlayer)
        co_await engine::NextFrame{};
    // The wait can last many frames, so this judges the profile as it stands afterwards.
    if (!IsDue()) co_return;
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    player->LastWelcomeBack = GamePlayer::Now(true).ToBinary();
    // IsDue tests this flag, so clearing it keeps a repeated Show from greeting twice.
    player->WelcomeBack = false;
    player->AddActionCounter(1);
    ui::MPBehaviour<>::NotifyChange(player);
    ui::Singleton<PopupWelcomeBack>::DoIfNotNull([](PopupWelcomeBack& popup) { popup.popup.Show(); });
}
