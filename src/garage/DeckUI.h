#pragma once

#include "engine/math/Curve.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"
#include "model/Card.h"
#include "model/MetaGame.h"
#include "profile/GamePlayer.h"
#include "ui/MPBehaviour.h"
#include "ui/Singleton.h"
#include "ui/WatchedCoroutine.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace engine {
class Image;
class Object;
class Slider;
class Text;
} // namespace engine

/// One car tile of the garage: the car's card picture (in its equipped paint) in its rarity frame, its class and
/// the cards collected towards its next step (the next level of an owned car, the building of a collected one),
/// with a bobbing arrow when that step is ready. A tap opens the card's details.
class CardTileItem : public ui::MPBehaviour<Card> {
public:
    engine::Ref<engine::Image> Icon, Frame;
    engine::Ref<engine::Image> CarTypeIcon, Decoration; ///< Optional.
    engine::Ref<engine::Text> NameText, CountText;
    engine::Ref<engine::Text> UpgradeText; ///< Optional: says the step is ready, in place of the count.
    engine::Ref<engine::Text> LevelText;   ///< Optional: the level of an owned car.
    engine::Ref<engine::Slider> Count;
    engine::Ref<engine::Image> CountFillImage; ///< Optional.
    glm::vec4 NormalCountColor{1.0f}, UpgradeReadyColor{1.0f};
    engine::Ref<engine::Object> SliderFillHighlight; ///< Optional.
    engine::Ref<engine::Object> UpgradeIcon;         ///< Optional: bobs while the step can be taken.
    engine::Ref<engine::Object> New, InRepair, Glow; ///< Optional.
    /// The step can be taken now.
    bool IsUpgradable = false;
    glm::vec2 origUpgradeIconPos{0.0f};
    std::optional<ui::WatchedCoroutine> UpgradeIconAnimating;

    void OnCreate() override;
    void OnSelect();

protected:
    /// The bobbing curve of the tile's class and its length (the time of its last key).
    struct Bobbing {
        const engine::Curve* curve = nullptr;
        float curveTime = 0;
    };
    void ShowCommon(const Card& card);
    void ShowCount(int64_t count, int64_t needed, bool ready, bool atTop);
    void StartBobbing();
    /// The class's curve, read from the settings on its first use in the run.
    virtual Bobbing ClassBobbing() { return {}; }
    static Bobbing ReadOnce(std::optional<engine::Curve>& curve, float& curveTime);

private:
    static engine::Routine UpgradeIconAnim(engine::Ref<CardTileItem> tile, Bobbing bobbing);
};

/// A car the player owns.
class OwnedCardItem : public CardTileItem {
public:
    /// Shared by every owned tile, so that their arrows bob in step; read once per run.
    static std::optional<engine::Curve> curve;
    static float curveTime;

    void Assign(Data conf) override;
    using ui::MPBehaviour<Card>::Assign;

protected:
    Bobbing ClassBobbing() override { return ReadOnce(curve, curveTime); }
};

/// A car whose cards the player is still collecting, or one the league has opened and no card has come of yet.
class CollectingCardItem : public CardTileItem {
public:
    /// Shared by every collecting tile; read once per run.
    static std::optional<engine::Curve> curve;
    static float curveTime;

    void Assign(Data conf) override;
    using ui::MPBehaviour<Card>::Assign;

protected:
    Bobbing ClassBobbing() override { return ReadOnce(curve, curveTime); }
};

/// A car still out of reach: the league it turns up from, the lucky wheel, or one of the cars still to come.
class NonOwnedCardItem : public ui::MPBehaviour<schema::MetaGame::Cards::Card> {
public:
    engine::Ref<engine::Image> Icon, CarTypeIcon, Frame, Decoration;
    engine::Ref<engine::Object> CarType, NameGroup;
    engine::Ref<engine::Text> UnlocksAt, CommingSoon, Name;

    void Assign(Data conf) override;
    using ui::MPBehaviour<schema::MetaGame::Cards::Card>::Assign;
    void OnSelect();

private:
    /// The car of the row, or none for a coming-soon record.
    std::optional<schema::MetaGame::ECard> CarOfRow() const;
};

/// A card's picture for other screens (offers): frame, car and count.
struct CardUIBinding {
    std::vector<engine::Ref<engine::Image>> CarFrame;
    engine::Ref<engine::Image> CarIcon;
    std::vector<engine::Ref<engine::Image>> CarDecoration;
    engine::Ref<engine::Text> CarCount;

    void Bind(schema::MetaGame::ECard car, int count);
};

/// The garage page of the main screen: the owned cars, the cars being collected, then the locked cars and the cars
/// still to come, each list rebuilt from the profile at every change notice, and the way to the fuse popup once the
/// player has parts. The tutorial's hand finds the tile of the car to prepare or upgrade here.
class DeckUI : public ui::MPBehaviour<GamePlayer> {
public:
    ui::Singleton<DeckUI> Singleton{*this};

    engine::Ref<engine::Object> scroll;           ///< Optional: the page's list.
    engine::Ref<engine::Object> OwnedCardsAnchor; ///< Optional.
    engine::Ref<engine::Object> CollectingGroup;  ///< Optional: the collected cars' heading.
    engine::Ref<engine::Object> NonOwnedGroup;    ///< Optional: the locked cars' heading.
    engine::Ref<engine::Object> FuseSection;      ///< Optional.
    std::vector<engine::Ref<OwnedCardItem>> ownedCards;
    std::vector<engine::Ref<CollectingCardItem>> collectingCardItems;
    std::vector<engine::Ref<NonOwnedCardItem>> nonOwnedCards;

    /// Car -> a card of level 1 with no cards standing in for a car that the player's league has opened but that
    /// the player has not found yet; the same record on every rebuild, so that other screens can show its details.
    std::map<schema::MetaGame::ECard, std::shared_ptr<Card>> weakCollectingFallbacks;
    /// The coming-soon placeholders, made once.
    static std::vector<std::shared_ptr<schema::MetaGame::Cards::Card>> CommingSoonCards;

    bool CreateWhileInactive() const override { return true; }
    /// The page binds itself to the profile once the main screen is ready, unless the start-up bound it first.
    void OnFirstFrame() override;
    void Assign(Data conf) override;
    using ui::MPBehaviour<GamePlayer>::Assign;
    void ScrollChanged(float position);
    void OnFuse();
    void OnAccount();

    /// Tile order: rarest first, then by class, then the car that unlocks later, then by car.
    static int SortHandler(const Card& a, const Card& b);
    /// The tile that shows `card`, owned or collected; none.
    engine::Object* TileOf(const Card& card) const;
    /// The locked rows in tile order: the cars the league has not opened and no card has come of.
    static std::vector<std::shared_ptr<schema::MetaGame::Cards::Card>> LockedRows(GamePlayer& player);

private:
    static engine::Routine AssignWhenReady(engine::Ref<DeckUI> page);
    std::vector<std::shared_ptr<Card>> CollectingList(GamePlayer& player);
};
