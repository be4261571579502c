#pragma once

#include "engine/scene/Ref.h"
#include "model/Card.h"
#include "model/MetaGame.h"
#include "model/PartInstance.h"
#include "ui/MPBehaviour.h"
#include "ui/MultiAssignment.h"
#include "ui/PopupCapability.h"
#include "ui/Singleton.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {
class Image;
class Text;
} // namespace engine

class GamePlayer;

using RevealLists = ui::MultiAssignment<std::vector<std::shared_ptr<Card>>, std::vector<std::shared_ptr<PartInstance>>>;

/// The reveal of an opened chest: its coins, gems, cards and parts one by one, each credited into the profile at the
/// moment it shows and moved from the profile's pending opening to its summary in the same step, so that a profile
/// saved at any moment holds every item either pending or credited. A tap shows the next item; after the last one
/// the summary follows. The lists it is given are the caller's copies: the reveal empties them as it walks them.
class PopupRevealCard : public ui::MPBehaviour<RevealLists> {
public:
    class PopupRevealCardPopup : public PopupCapability<PopupRevealCard> {
    public:
        using PopupCapability::PopupCapability;
    };

    ui::Singleton<PopupRevealCard> Singleton{*this};
    PopupRevealCardPopup popup{*this};
    engine::Ref<engine::Image> ChestPicture;
    engine::Ref<engine::Image> ItemPicture;
    /// The item's name ("Coins", a car's name, a part's kind) and its amount ("x3", "250").
    engine::Ref<engine::Text> ItemName, AmountText;
    /// How many items are still in the chest. Optional.
    engine::Ref<engine::Text> RemainingText;

    /// How many of `newCards` cards of the car go past what the player's card (owned, else collecting) still needs
    /// to reach its top level: all of them at the top, none when the player has no card of the car.
    static int OverflowCardReward(GamePlayer& player, const schema::MetaGame& table, schema::MetaGame::ECard car,
                                  int64_t newCards);

    /// The type of the chest the next reveal shows (its art, texts and the choice pairs); set it before the reveal
    /// is given the opened lists.
    void SetChestType(schema::MetaGame::EChest type) { chestType = type; }
    schema::MetaGame::EChest ChestType() const { return chestType; }

    /// Credits one item of the chest to `player`: coins and gems into the purses, a car's cards into the garage, a
    /// part into the parts, each taken off the pending opening and added to the summary.
    static void Credit(GamePlayer& player, const Card& item);
    static void Credit(GamePlayer& player, const std::shared_ptr<PartInstance>& part);

    bool CreateWhileInactive() const override { return true; }
    /// Takes the lists and shows their first item.
    void Assign(Data conf) override;
    using ui::MPBehaviour<RevealLists>::Assign;
    /// The tap anywhere: the next item, or the summary after the last one.
    void OnTap();

private:
    schema::MetaGame::EChest chestType = schema::MetaGame::Free;
    std::vector<std::shared_ptr<Card>> cards;
    std::vector<std::shared_ptr<PartInstance>> parts;

    /// Shows and credits the next item; false when none is left.
    bool ShowNext();
    void ShowCard(const Card& item);
    void ShowPart(const PartInstance& part);
};
