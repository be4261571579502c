#include "shop/PopupPlateSelection.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/RectTransform.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "meta/MainUI.h"
#include "ui/ViewRefs.h"

#include <algorithm>

COMPONENT(PlateSelectionItem, BASE(ui::MPBehaviour<>), FIELDS(PlateParent, OPTIONAL(Selected)), HANDLERS(OnSelect));
COMPONENT(PopupPlateSelection, BASE(ui::MPBehaviour<>), FIELDS(popup, OwnPlatePlace));

void PlateSelectionItem::Assign(std::string plate) {
    ui::MPBehaviour<std::string>::Assign(plate);
    if (PlateParent) NamePlate::SpawnInto(*this, *this, *PlateParent, plate, "", false);
    ui::Show(Selected, Game::gamePlayer && Game::gamePlayer->Plate == plate);
}

void PlateSelectionItem::OnSelect() {
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    const std::string plate = AssignedTo().value_or("");
    if (!player || plate.empty() || player->Plate == plate) return;
    player->Plate = plate;
    player->AddActionCounter(1);
    ui::MPBehaviour<>::NotifyChange(player);
}

void PlateSelectionItem::SetPlate(NamePlate* plate, engine::Object&) {
    shown = engine::Ref<NamePlate>(plate);
}

NamePlate* PlateSelectionItem::GetPlate(engine::Object&) {
    return shown.Get();
}

std::vector<std::string> PopupPlateSelection::OwnedPlates(const GamePlayer& player,
                                                          const std::vector<std::string>& defaults) {
    std::vector<std::string> plates;
    const auto add = [&](const std::string& plate) {
        if (!plate.empty() && std::ranges::find(plates, plate) == plates.end()) plates.push_back(plate);
    };
    for (const std::string& plate : defaults)
        add(plate);
    for (const std::string& plate : player.UnlockedPlates)
        add(plate);
    add(player.Plate);
    return plates;
}

void PopupPlateSelection::Assign(Data conf) {
    ui::MPBehaviour<GamePlayer>::Assign(conf);
    if (!conf) return;
    AssignSubArray<std::string, PlateSelectionItem>(OwnedPlates(*conf, Game::settings().DefaultPlates), items, -1);
    engine::Ref<PopupPlateSelection> self(this);
    popup.ShowDelegate = [self] {
        if (PopupPlateSelection* alive = self.Get()) alive->BorrowOwnPlate();
    };
    popup.HideDelegate = [] { ReturnOwnPlate(); };
    // A new design is made on the main page at the change notice; while open, the picker takes it over again.
    if (IsOpen()) BorrowOwnPlate();
}

bool PopupPlateSelection::IsOpen() const {
    return popup.canvas && popup.canvas->Enabled();
}

void PopupPlateSelection::BorrowOwnPlate() {
    MainUI* screen = ui::Singleton<MainUI>::Instance().Get();
    NamePlate* plate = screen ? screen->PlayerNamePlate.Get() : nullptr;
    if (!plate || !OwnPlatePlace) return;
    plate->GetObject().SetParent(&OwnPlatePlace->GetObject(), false);
}

void PopupPlateSelection::ReturnOwnPlate() {
    MainUI* screen = ui::Singleton<MainUI>::Instance().Get();
    NamePlate* plate = screen ? screen->PlayerNamePlate.Get() : nullptr;
    if (!plate || !screen->PlayerNameParent) return;
    plate->GetObject().SetParent(&screen->PlayerNameParent->GetObject(), false);
}
