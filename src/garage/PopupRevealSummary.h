#pragma once

#include "engine/scene/Ref.h"
#include "model/Card.h"
#include "model/MetaGame.h"
#include "model/PartInstance.h"
#include "ui/MPBehaviour.h"
#include "ui/MultiAssignment.h"
#include "ui/PopupCapability.h"
#include "ui/Singleton.h"

#include <memory>
#include <vector>

namespace engine {
class Image;
class Object;
class Text;
} // namespace engine

class GamePlayer;

/// One tile of the opening summary: a car's cards with its picture, or the coins or gems of the opening.
class RevealSummaryItem : public ui::MPBehaviour<Card> {
public:
    engine::Ref<engine::Image> Icon;
    engine::Ref<engine::Text> AmountText;

    void Assign(Data conf) override;
    using ui::MPBehaviour<Card>::Assign;
};

/// One part tile of the opening summary: the part's icon on its rarity's ground and its kind's name.
class RevealSummaryPartItem : public ui::MPBehaviour<PartInstance> {
public:
    engine::Ref<engine::Image> Frame, Icon;
    engine::Ref<engine::Text> NameText;

    void Assign(Data conf) override;
    using ui::MPBehaviour<PartInstance>::Assign;
};

using RevealSummaryData = ui::MultiAssignment<schema::MetaGame::EChest, std::vector<std::shared_ptr<Card>>,
                                              std::vector<std::shared_ptr<PartInstance>>>;

/// What a chest opening credited, after its last item: one coin tile, one gem tile, a tile per car and a tile per
/// part. It reads the profile's summary fields, which the reveal fills item by item, and clears them when the player
/// continues; a summary left over from a run that stopped before that is shown again at the next start.
class PopupRevealSummary : public ui::MPBehaviour<RevealSummaryData> {
public:
    class PopupRevealSummaryPopup : public PopupCapability<PopupRevealSummary> {
    public:
        using PopupCapability::PopupCapability;
    };

    ui::Singleton<PopupRevealSummary> Singleton{*this};
    PopupRevealSummaryPopup popup{*this};
    /// The chest's picture over the tiles.
    engine::Ref<engine::Image> ChestPicture;
    /// Tiles: the hidden first copy of each list is its template.
    std::vector<engine::Ref<RevealSummaryItem>> items;
    std::vector<engine::Ref<RevealSummaryPartItem>> itemsParts;
    /// The opening may offer the second-chest advert; each `ShowSummary` sets it.
    bool CanHaveAds = true;

    bool CreateWhileInactive() const override { return true; }

    /// Shows what the profile's summary fields hold, coins and gems first; nothing when they are empty, and a
    /// lone part (already shown by the reveal) only clears them.
    static void ShowSummary(bool canHaveAds);
    /// The tiles of a summary: coins, then gems, then the cards that still count (cards fully turned into coins
    /// are left out).
    static std::vector<std::shared_ptr<Card>> Tiles(const GamePlayer& player);

    void Assign(Data conf) override;
    using ui::MPBehaviour<RevealSummaryData>::Assign;
    /// The continue button: closes the summary and clears the profile's summary fields.
    void Continue();
};
