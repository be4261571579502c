#include "social/PopupLeaderboard.h"

#include "core/Game.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/Text.h"
#include "engine/reflect/Reflect.h"
#include "ui/LHelp.h"
#include "ui/ViewRefs.h"
#include "ui/WidgetLinks.h"

#include <boost/describe/enum_to_string.hpp>

COMPONENT(PopupLeaderboard, BASE(ui::MPBehaviour<>),
          FIELDS(popup, OwnName, OwnTrophies, OwnLeague, OPTIONAL(Status), OPTIONAL(OwnLeagueIcon)));

void PopupLeaderboard::Assign(Data conf) {
    ui::MPBehaviour<GamePlayer>::Assign(conf);
    if (!conf) return;
    GamePlayer& player = *conf;
    const std::string league = boost::describe::enum_to_string(player.League(), "League1");
    ui::SetText(OwnName, ui::widgetlinks::FilteredName(player.Name));
    ui::SetText(OwnTrophies, LHelp::FormatCurrency(player.Trophies));
    ui::SetText(OwnLeague, ui::widgetlinks::LocalizedText("League_" + league));
    ui::SetSpriteFrom(OwnLeagueIcon, Game::leagueArt, league);
    // A player without a name of their own is not ranked: the popup says how to join.
    ui::SetText(Status,
                ui::widgetlinks::LocalizedText(player.IsUniqueName ? "LEADERBOARDPROCESSING" : "LEADERBOARDGETCHEST"));
}
