#include "shop/SpecialDealUI.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/Text.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "model/SkinData.h"
#include "ui/SpriteSet.h"
#include "ui/ViewRefs.h"
#include "ui/WidgetLinks.h"

#include <algorithm>
#include <boost/describe/enum_to_string.hpp>
#include <fmt/format.h>

RECORD(SpecialDealUI::SkinObject, FIELDS(Root, Picture, OPTIONAL(Boost), OPTIONAL(Name)));

void SpecialDealUI::SkinObject::Bind(const std::string& skin) {
    ui::Show(Root, !skin.empty());
    if (skin.empty()) return;
    const GameSettings& settings = Game::settings();
    const std::shared_ptr<SkinData> row = settings.GetSkin(skin);
    // A skin without its own picture shows its car's.
    const bool ownArt = Game::cardArt && Game::cardArt->Get(skin);
    const std::string car = row ? boost::describe::enum_to_string(row->ForCar, "ROOKIE") : std::string();
    ui::SetSpriteFrom(Picture, Game::cardArt, ownArt || car.empty() ? skin : car);
    const auto& boosted = settings.OverdriveBoostSkins;
    ui::Show(Boost, std::ranges::find(boosted, skin) != boosted.end());
    if (!car.empty())
        ui::SetText(Name, fmt::format(fmt::runtime(ui::widgetlinks::LocalizedText("SKINNAME")),
                                      ui::widgetlinks::LocalizedText("Car_" + car)));
}
