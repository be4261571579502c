// Every toast the game shows, in every language, in the shipped toast slot: the text keeps inside its frame on one
// or two lines at a size best fit may take, with no word broken and no stray end of a sentence on a line of its own.
#include "core/HubWorld.h"

#include "core/Game.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Text.h"
#include "engine/scene/Object.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/TextSystem.h"
#include "profile/GamePlayer.h"
#include "ui/CodeExtensions.h"
#include "ui/LHelp.h"
#include "ui/Localization.h"
#include "ui/ToastSystem.h"
#include "ui/ViewRefs.h"

#include <boost/describe/enum_to_string.hpp>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using testsupport::HubWorld;

namespace {

/// A toast's key and how its "{0}" is filled where it has one, as long as the game writes it there.
struct ToastCase {
    const char* Key;
    enum { None, League, Time, Count } Item = None;
    int Number = 0;
};

const std::vector<ToastCase> Toasts = {
    {"NEEDCONNECTIONTOCLAIMSEASON"},
    {"NOADAVAILABLE"},
    {"SEASONNEEDTOWAIT"},
    {"NEEDTOREACHLEAGUE_0LEAGUE", ToastCase::League},
    {"TOAST_MAXLEVEL"},
    {"COMMINGSOON"},
    {"YOUDIDNTFINDTHISCARDYET", ToastCase::League},
    {"PALLSLOTSFULL"},
    {"PONLYSAMETYPE"},
    {"PFUSESLOTSFULL"},
    {"LEADERBOARDPROCESSING"},
    {"TOAST_NOCARSAVAILABLE"},
    {"ALREADYSHAREDPLATE"},
    {"PLEASEWAIT"},
    {"MCLIMITEDTOAST"},
    {"MCNORMALCARDTOAST"},
    {"FRIENDLISTFULL"},
    {"TOAST_WEEKENDONLY"},
    {"CHALLENGEREPLACEDTOAST", ToastCase::Count, 30},
    {"MCCANTTRAVELTOAST"},
    {"MCTUTORIAL2"},
    {"GETCHESTWHENSLOTISEMPTY"},
    {"TOASTWIDGETHELPNUMBERS_0RACESLEFT", ToastCase::Count, 12},
    {"TOASTWIDGETHELPCHEST_0RACES", ToastCase::Count, 3},
    {"TOAST_WAITFORFREECHEST"},
    {"SPECIALDEALNEEDTOUNLOCK"},
    {"LUCKYSPINBUTTONTOAST"},
    {"FEATUREUNLOCKS_0LEAGUE", ToastCase::League},
    {"NOCARDSLEFTTOBUY"},
    {"TOASTMAXEDOUT"},
    {"NOMORECARSHOPREFRESH"},
    {"TOASTEFFECTEXPIRESIN_0TIME", ToastCase::Time},
    {"TOASTMILESTONECOLLECTED"},
    {"TOASTMILESTONELOCKED", ToastCase::Count, 12500},
    {"LOCKED"},
    {"ALREADYCOLLECTEDHUNT"},
    {"NEEDHUNTMORE"},
    {"TROPHYHUNTEXPLANATION"},
    {"CLAIMGIFTAFTER", ToastCase::Time},
    {"TOAST_NOTENOUGHCARDS"},
    {"TOAST_CLOUDSAVE_SAVED"},
    {"TOAST_CLOUDSAVE_SAVED_ANDROID"},
    {"TOAST_CREDITS"},
};

std::string Shown(const ToastCase& toast) {
    switch (toast.Item) {
    case ToastCase::League:
        return ui::LocalizedFormat(toast.Key, ui::LocalizedFormat("LEAGUENUMBER_0NUMBER", 12));
    case ToastCase::Time:
        return ui::LocalizedFormat(toast.Key, LHelp::FormatTimeLeftStatic(23 * 3600 + 59 * 60));
    case ToastCase::Count:
        return ui::LocalizedFormat(toast.Key, toast.Number);
    case ToastCase::None:
        break;
    }
    return ui::Localized(toast.Key);
}

TEST(ToastTexts, KeepInsideTheirFrameOnOneOrTwoLinesInEveryLanguage) {
    using schema::Localization;
    HubWorld game;
    Game::localization = Localization::LoadDefaultValues();
    game.SpawnHub();
    auto& typesetter =
        game.World.Set(std::make_shared<engine::TextSystem>(engine::FontLibrary::FromAssets(game.Assets)));
    Game::gamePlayer = std::make_shared<GamePlayer>();
    engine::Object* made = game.Templates.Spawn("ui/Toasts");
    ASSERT_NE(made, nullptr);
    auto* toasts = made->GetComponent<ToastSystem>();
    ASSERT_NE(toasts, nullptr);
    ASSERT_FALSE(toasts->toasts.empty());
    for (const ToastData& slot : toasts->toasts) {
        engine::Text* label = slot.text.Get();
        ASSERT_NE(label, nullptr);
        const glm::vec2 box = label->GetObject().GetComponent<engine::RectTransform>()->Size();
        ASSERT_GT(box.x, 0.0f);
        for (int language = 0; language < Localization::LanguageCount; ++language) {
            Game::gamePlayer->Language = Localization::Lang(language);
            Game::RefreshLanguage();
            for (const ToastCase& toast : Toasts) {
                ASSERT_TRUE(Localization::ParseKey(toast.Key)) << toast.Key;
                const std::string text = Shown(toast);
                CodeExtensions::SetText(label, text);
                const engine::TextLayout layout = typesetter.Layout(label->Content, label->Settings(), box);
                const std::string where =
                    std::string(boost::describe::enum_to_string(Localization::Lang(language), "?")) + " " + toast.Key +
                    ": " + text;
                EXPECT_TRUE(layout.Fits) << where;
                EXPECT_LE(layout.Lines.size(), 2u) << where;
                EXPECT_LE(layout.UsedSize.y, box.y + 0.5f) << where;
                EXPECT_LE(layout.UsedSize.x, box.x + 0.5f) << where;
                // Best fit would rather break a text a little too long for one line than shrink it: a second line
                // of a word's last kana and the stop reads as a slip.
                if (layout.Lines.size() == 2)
                    EXPECT_GT(layout.Lines[1].EndCharacter - layout.Lines[1].FirstCharacter, 2) << where;
            }
        }
    }
}

} // namespace
