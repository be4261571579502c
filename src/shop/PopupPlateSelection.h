#pragma once

#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"
#include "profile/GamePlayer.h"
#include "ui/MPBehaviour.h"
#include "ui/PopupCapability.h"
#include "ui/Singleton.h"
#include "ui/plates/NamePlate.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace engine {
class Image;
class Object;
class RectTransform;
} // namespace engine
class ButtonEffect;

/// One plate design the player owns; a tap puts it on the player's name. A design won since the picker last opened
/// wears a "new" badge.
class PlateSelectionItem : public ui::MPBehaviour<std::string>, public IPlateHolder {
public:
    engine::Ref<engine::Image> Glow; ///< Shown on the design the player carries.
    engine::Ref<engine::Object> LoadingObject;
    engine::Ref<engine::Object> NewBadge;
    engine::Ref<ButtonEffect> Effect;
    /// Where the design is shown, scaled to the cell; the item itself when unset.
    engine::Ref<engine::Object> PlateParent;

    std::function<void(PlateSelectionItem&)> clicked;
    /// Selected once its plate is there.
    bool shouldBeSelected = false;

    void Assign(std::string plateName) override;
    using ui::MPBehaviour<std::string>::Assign;
    void SetSelected(bool selected);
    void OnClick();
    void SetPlate(NamePlate* shown, engine::Object& target) override;
    NamePlate* GetPlate(engine::Object& target) override;

private:
    engine::Ref<NamePlate> plate;
};

/// The plate picker of the main page: every plate design the player owns, in four groups split by lines, and the
/// buttons that name or rename the player. While it is open the player's own plate moves from the main page into
/// the picker's head, so the choice shows on the name at once. Plates won elsewhere are unlocked when it is
/// assigned, and wear a badge until it closes.
class PopupPlateSelection : public ui::MPBehaviour<GamePlayer> {
public:
    class PopupPlateSelectionPopup : public PopupCapability<PopupPlateSelection> {
    public:
        using PopupCapability::PopupCapability;
    };

    ui::Singleton<PopupPlateSelection> Singleton{*this};
    PopupPlateSelectionPopup popup{*this};

    /// Where the player's plate sits while the picker is open.
    engine::Ref<engine::RectTransform> CurrentPlateParent;
    engine::Ref<engine::Object> ChoicesParent;
    /// The item template; its spelling is the template's field name.
    engine::Ref<engine::Object> ChoiceTempate;
    engine::Ref<engine::Object> EnterNameButton, ChangeNameButton;
    /// The separator between two groups; copies of it separate the others.
    engine::Ref<engine::Object> Line;
    /// Optional: the popup's frame, as tall as the list under its head needs, never taller than it was made.
    engine::Ref<engine::RectTransform> Frame;

    std::vector<engine::Ref<PlateSelectionItem>> items;
    /// Plates unlocked at this opening.
    std::vector<std::string> BadgedPlates;
    std::vector<engine::Ref<engine::Object>> Lines;

    /// The plate groups in showing order; within a group each plate's order value.
    static const std::vector<std::map<std::string, float>> plateSortingOrder;
    /// Designs in a group sort after the groups before it; a design in no group sorts last.
    static constexpr float GroupSpan = 10000;

    bool CreateWhileInactive() const override { return true; }
    void Assign(Data conf) override;
    using ui::MPBehaviour<GamePlayer>::Assign;

    static float GetPlateOrder(const std::string& plate);
    /// The group of a design, or the number of groups for none.
    static size_t GroupOf(const std::string& plate);
    /// The designs in showing order.
    static std::vector<std::string> SortedPlates(std::vector<std::string> plates);
    void OnSelect(PlateSelectionItem& item);
    /// A player without a unique name renames here; one with it renames through the leaderboard's registration.
    void EditName();
    static engine::Routine ChangeNameCo(engine::Ref<PopupPlateSelection> self);

    /// Moves the main page's plate into the picker; the main page calls it for a plate it makes while the picker
    /// is open.
    void BorrowOwnPlate();
    bool IsOpen() const;
    void OnLateFrame() override;

private:
    /// The frame's height as made: a longer list scrolls inside it.
    float tallestFrame = 0;

    void LayOut(GamePlayer& player);
    /// Shortens `Frame` to the list's content, so that a few designs leave no empty band under them.
    void FitFrameToList();
    static void ReturnOwnPlate();
};
