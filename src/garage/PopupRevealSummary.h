#pragma once

#include "engine/assets/Asset.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/routine/Routine.h"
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
class Animator;
class CanvasGroup;
class GridLayout;
class Image;
class Object;
class RectTransform;
struct Sprite;
class Text;
} // namespace engine

class ChestViewItem;
class GamePlayer;

/// One tile of the opening summary: a car's cards on its rarity's frame, or the coins or gems of the opening.
class RevealSummaryItem : public ui::MPBehaviour<Card> {
public:
    engine::Ref<engine::Image> Frame;
    engine::Ref<engine::Image> Icon;       ///< The car's picture.
    engine::Ref<engine::Image> IconNormal; ///< The coin or gem picture.
    engine::Ref<engine::Text> AmountText;
    engine::Ref<engine::Image> Decoration;
    engine::Asset<engine::Sprite> SCSprite, HCSprite, SCFrameSprite, HCFrameSprite;
    /// The car's picture while the player has no card of it.
    engine::Color GreyedOutIconColor{0.45f, 0.47f, 0.6f, 1};
    engine::Ref<engine::Animator> animator;
    /// The tile's item was credited a second time.
    bool Doubled = false;
    /// The doubling animation has reached the number, which now shows doubled.
    bool SeenDoubled = false;

    void Assign(Data conf) override;
    using ui::MPBehaviour<Card>::Assign;
    void Appear();
    /// Credits the tile's item once more; the summary fields stay as they are.
    void Double();
    void UdateNumber();
};

/// One part tile of the opening summary: the part's icon on its rarity's ground, its class and its name.
class RevealSummaryPartItem : public ui::MPBehaviour<PartInstance> {
public:
    engine::Ref<engine::Image> Frame, Icon, TypeIcon;
    engine::Ref<engine::Text> NameText;
    engine::Ref<engine::Animator> animator;

    void Assign(Data conf) override;
    using ui::MPBehaviour<PartInstance>::Assign;
    void Appear();
    void UdateNumber();
};

using RevealSummaryData = ui::MultiAssignment<schema::MetaGame::EChest, std::vector<std::shared_ptr<Card>>,
                                              std::vector<std::shared_ptr<PartInstance>>>;

/// What a chest opening credited, after its last item, over the chest: one coin tile, one gem tile, a tile per car
/// and a tile per part, appearing one after another. It reads the profile's summary fields, which the reveal fills
/// item by item, and clears them when the player continues; a summary left over from a run that stopped before
/// that is shown again at the next start, without its advert. After an opening from the chest popup the advert
/// may offer a second free chest.
class PopupRevealSummary : public ui::MPBehaviour<RevealSummaryData> {
public:
    class PopupRevealSummaryPopup : public PopupCapability<PopupRevealSummary> {
    public:
        using PopupCapability::PopupCapability;
    };

    ui::Singleton<PopupRevealSummary> Singleton{*this};
    PopupRevealSummaryPopup popup{*this};

    /// The second-free-chest advert is armed: set by the chest popup's open action, cleared by the advert's chest.
    static bool CanWatchAd;
    /// The more tiles than this, the smaller the grid.
    static constexpr size_t BigLayoutMaxEntries = 12;

    /// The opening may offer the advert; each `ShowSummary` sets it.
    bool CanHaveAds = true;
    bool checkingAds = false;
    /// Tiles: the hidden first copy of each list is its template.
    std::vector<engine::Ref<RevealSummaryItem>> items;
    std::vector<engine::Ref<RevealSummaryPartItem>> itemsParts;
    engine::Ref<ChestViewItem> shownChest;
    /// Seconds between two tiles appearing.
    float AppearTimeOffset = 0.1f;
    engine::Ref<engine::RectTransform> ChestViewTarget;
    engine::Ref<engine::GridLayout> Layout;
    /// Invisible while the grid lays out.
    engine::Ref<engine::CanvasGroup> Page;
    /// Cell size and spacing of the grid for up to `BigLayoutMaxEntries` entries, and for more.
    glm::vec2 BigLayoutSizes{196, 236}, BigLayoutSpaces{16, 16}, SmallLayoutSizes{150, 180}, SmallLayoutSpaces{10, 10};
    engine::Ref<engine::Object> LoadingObject;
    engine::Ref<engine::Object> WatchAdButton;
    /// Shows the continue button (bool "Shown").
    engine::Ref<engine::Animator> ContinueAnimator;

    bool CreateWhileInactive() const override { return true; }

    /// Shows what the profile's summary fields hold, coins and gems first; nothing when they are empty, and a
    /// lone part (already shown by the reveal) only clears them.
    static void ShowSummary(bool canHaveAds);
    /// The entries of a summary: coins, then gems, then every credited card (a fully converted car included).
    static std::vector<std::shared_ptr<Card>> Entries(const GamePlayer& player);
    /// The tiles not yet doubled.
    int GetNonDoubled() const;

    void Assign(Data conf) override;
    using ui::MPBehaviour<RevealSummaryData>::Assign;
    /// The continue button: closes the summary and clears the profile's summary fields.
    void Continue();
    /// The advert button: continues, then shows the advert for a second free chest.
    void WatchAd();
    /// The advert was watched: a free chest at the player's league, opened and revealed at once.
    void DouleReward();
    /// Re-decides the advert button once an advert is ready, while the summary is open.
    engine::Routine CheckAds();

    void OnCreate() override;

private:
    engine::Routine PrepareChest();
    engine::Routine LayoutFix();
    engine::Routine AppearAll();
};
