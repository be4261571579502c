#pragma once

#include "engine/scene/Ref.h"
#include "model/PartInstance.h"
#include "ui/MPBehaviour.h"

namespace engine {
class CanvasGroup;
class Image;
class Object;
class RectTransform;
class Text;
} // namespace engine
class PopupCardDetails;
class PopupFuse;

/// The floating card of one part that opens next to a tapped part icon: the part's name, rarity and bonuses, and
/// the car it is fitted to. Its pointer frame sits on the icon, from below or from the side of a slot. Any touch
/// fades it; the release closes it after its owner screen has refreshed its buttons.
class PartWidget : public ui::MPBehaviour<PartInstance> {
public:
    /// How the card stands to the tapped icon: `Bottom` for a listed part (the card opens over it, its pointer down
    /// at it, so the buttons below stay free), `Left` and `Right` for a slot, on that side of it.
    enum Direction : int32_t { Bottom = 0, Left = 1, Right = 2 };

    engine::Ref<engine::Object> BGBottom, BGLeft, BGRight;
    /// The pointer frames; each one's tip is where the card touches its icon.
    engine::Ref<engine::RectTransform> FrameBottom, FrameLeft, FrameRight;
    engine::Ref<engine::Text> Name, Rarity;
    engine::Ref<engine::Image> ModIcon0, ModIcon1;
    engine::Ref<engine::Text> ModProp0, ModVal0, ModProp1, ModVal1;
    engine::Ref<engine::Object> Mod0; ///< Optional: the first bonus line, hidden for a part without one.
    engine::Ref<engine::Object> Mod1;
    /// The car the part is fitted to, unless that is the car whose details show it.
    engine::Ref<engine::Object> UsedGroup;
    engine::Ref<engine::Image> UsedIcon;
    engine::Ref<engine::CanvasGroup> CanvasGroup;
    /// The screen it belongs to: one of the two is set.
    engine::Ref<PopupCardDetails> CardDetails;
    engine::Ref<PopupFuse> Fuse;

    engine::Ref<engine::RectTransform> cTarget;
    Direction cDirection = Bottom;
    bool Shown = false;

    bool CreateWhileInactive() const override { return true; }
    void Assign(Data conf) override;
    using ui::MPBehaviour<PartInstance>::Assign;
    /// Opens the card on `target`, from `direction`.
    void SetPosition(engine::RectTransform* target, Direction direction);
    /// Keeps the card on its target while the list under it scrolls.
    void SetOnlyPosition();
    bool IsShown() const;
    void OnFrame() override;

private:
    engine::RectTransform* ChosenFrame() const;
    /// Ends the card under `lastLine`, the last bonus line shown, and under the car row when `used`.
    void FitHeight(const engine::Object* lastLine, bool used);
    /// Released while fading: the owner redraws and the card closes in the next frame.
    bool closing = false;
    void UpdateAlphaAndPosition();
};
