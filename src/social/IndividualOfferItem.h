#pragma once

#include "engine/assets/Asset.h"
#include "engine/canvas/Sprite.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"
#include "model/IndividualConfig.h"
#include "ui/MPBehaviour.h"

#include <glm/vec4.hpp>

#include <cstdint>
#include <vector>

namespace engine {
class Button;
class Image;
class Object;
class Text;
} // namespace engine
class GamePlayer;
class UIHighlightable;

/// The offer tile of one solo ladder kind: locked below its league, ready to start, waiting out its refresh time
/// (a tap offers to start at once for gems), or showing the ladder in progress, which a tap opens.
class IndividualOfferItem : public ui::MPBehaviour<IndividualConfig> {
public:
    enum Status : int32_t { WAITING, READYTOSTART, ACTIVE };

    engine::Ref<engine::Button> Button;
    engine::Ref<engine::Image> BannerIcon;
    engine::Ref<engine::Text> StatusText;
    engine::Ref<engine::Image> StatusBar;
    engine::Ref<engine::Object> Lock;
    /// Status bar colours: ready or result, in progress, locked, waiting.
    std::vector<glm::vec4> TopBarColors;
    /// Banner per kind, in kind order; the second set in the Chinese edition.
    std::vector<engine::Asset<engine::Sprite>> BannerIcons, BannerIconsCN;
    engine::Ref<UIHighlightable> StatusHL;
    engine::Ref<engine::Image> LockIcon, LockBanner;
    engine::Ref<engine::Text> LockText;
    engine::Ref<engine::Text> NameText; ///< The kind's title beside the banner.

    Status status = READYTOSTART;
    int64_t lastTimeTaken = 0; ///< Date value of the kind's latest start; 0 when never started.
    bool ticking = false;
    int64_t price = 0; ///< Gems that start a ladder at once, as last shown.

    void Assign(Data conf) override;
    void OnDeactivate() override;
    /// The lock mark shows: the kind is not open to the player yet.
    bool Locked() const;

    void OnClick();
    void Join();
    void SpeedUpJoin();
    void View();

    /// Starts a ladder of `config`'s kind: records the start time, appends a fresh ladder record and returns its
    /// index. The caller puts it in focus.
    static int32_t StartLadder(GamePlayer& player, const IndividualConfig& config);
    /// Gems that skip `secondsLeft` of the refresh time: at least 1.
    static int64_t SpeedUpPrice(double secondsLeft);

private:
    void Focus(int32_t index);
    static engine::Routine Tick(engine::Ref<IndividualOfferItem> tile);
};
