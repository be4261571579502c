#pragma once

#include "engine/scene/Ref.h"
#include "profile/GamePlayer.h"
#include "ui/MPBehaviour.h"
#include "ui/PopupCapability.h"
#include "ui/Singleton.h"
#include "ui/plates/NamePlate.h"

#include <string>
#include <vector>

namespace engine {
class Object;
class RectTransform;
} // namespace engine

/// One plate design the player owns, shown with its title; a tap puts it on the player's name.
class PlateSelectionItem : public ui::MPBehaviour<std::string>, public IPlateHolder {
public:
    /// Where the design is shown.
    engine::Ref<engine::Object> PlateParent;
    /// Shown on the design the player carries now.
    engine::Ref<engine::Object> Selected;

    void Assign(std::string plate) override;
    void OnSelect();
    void SetPlate(NamePlate* plate, engine::Object& target) override;
    NamePlate* GetPlate(engine::Object& target) override;

private:
    engine::Ref<NamePlate> shown;
};

/// The plate picker of the main page: every plate design the player owns; while it is open, the player's own plate
/// moves from the main page into the picker's head, so the choice shows on the name at once.
class PopupPlateSelection : public ui::MPBehaviour<GamePlayer> {
public:
    class PopupPlateSelectionPopup : public PopupCapability<PopupPlateSelection> {
    public:
        using PopupCapability::PopupCapability;
    };

    ui::Singleton<PopupPlateSelection> Singleton{*this};
    PopupPlateSelectionPopup popup{*this};

    /// Where the player's plate sits while the picker is open.
    engine::Ref<engine::RectTransform> OwnPlatePlace;
    std::vector<engine::Ref<PlateSelectionItem>> items;

    bool CreateWhileInactive() const override { return true; }
    void Assign(Data conf) override;
    using ui::MPBehaviour<GamePlayer>::Assign;

    /// The designs offered: the default ones, then the unlocked ones, each once, in that order.
    static std::vector<std::string> OwnedPlates(const GamePlayer& player, const std::vector<std::string>& defaults);
    /// Moves the main page's plate into the picker; the main page calls it for a plate it makes while the picker
    /// is open.
    void BorrowOwnPlate();
    bool IsOpen() const;

private:
    static void ReturnOwnPlate();
};
