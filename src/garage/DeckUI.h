#pragma once

#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"
#include "model/Card.h"
#include "profile/GamePlayer.h"
#include "ui/MPBehaviour.h"
#include "ui/Singleton.h"

#include <vector>

namespace engine {
class Image;
class Object;
class Slider;
class Text;
} // namespace engine

/// One car tile of the garage: the car's card picture in its rarity frame and the cards collected towards its next
/// step (the next level of an owned car, the preparing of a collected one). A tap opens the card's details.
class CardTileItem : public ui::MPBehaviour<Card> {
public:
    engine::Ref<engine::Image> Icon, Frame;
    engine::Ref<engine::Text> NameText, CountText;
    /// Level of an owned car. Optional.
    engine::Ref<engine::Text> LevelText;
    engine::Ref<engine::Slider> Count;
    /// Shown when the step can be taken now. Optional.
    engine::Ref<engine::Object> UpgradeIcon;

    void Assign(Data conf) override;
    using ui::MPBehaviour<Card>::Assign;
    void OnSelect();
    /// The step can be taken now: enough cards (and, owned, below the top level).
    bool IsUpgradable = false;

protected:
    /// Cards the next step needs; a collected car's count to prepare it.
    virtual int64_t Needed(const Card& card) const;
    /// The step can be taken: a collected car can be prepared.
    virtual bool Ready(const Card& card) const;
};

/// A car the player owns.
class OwnedCardItem : public CardTileItem {
protected:
    int64_t Needed(const Card& card) const override;
    bool Ready(const Card& card) const override;
};

/// A car whose cards the player is still collecting.
class CollectingCardItem : public CardTileItem {};

/// The garage page of the main screen: the owned cars, then the cars being collected, each list rebuilt from the
/// profile at every change notice. The tutorial's hand finds the tile of the car to prepare or upgrade here.
class DeckUI : public ui::MPBehaviour<GamePlayer> {
public:
    ui::Singleton<DeckUI> Singleton{*this};

    std::vector<engine::Ref<OwnedCardItem>> ownedCards;
    std::vector<engine::Ref<CollectingCardItem>> collectingCardItems;
    /// The heading over the collected cars, hidden when there are none. Optional.
    engine::Ref<engine::Object> CollectingGroup;

    bool CreateWhileInactive() const override { return true; }
    /// The page binds itself to the profile once the main screen is ready, unless the start-up bound it first.
    void OnFirstFrame() override;
    void Assign(Data conf) override;
    using ui::MPBehaviour<GamePlayer>::Assign;

    /// Tile order: cars whose step is ready first, then by rarity from the rarest, then by car.
    static int SortHandler(const Card& a, const Card& b);
    /// The tile that shows `card`, owned or collected; none.
    engine::Object* TileOf(const Card& card) const;

private:
    static engine::Routine AssignWhenReady(engine::Ref<DeckUI> page);
};
