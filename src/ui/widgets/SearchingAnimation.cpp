/*
 * Advances a fractional frame position by elapsed time, shows the nearest sprite, and takes a drop
 * in the frame index as the start of a new round.
 */
#include "ui/widgets/SearchingAnimation.h"

#include "engine/canvas/Image.h"
#include "engine/math/Random.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Time.h"
#include "ui/SpriteSet.h"

#include <algorithm>
#include <cmath>

COMPONENT(SearchingAnimation, FIELDS(Icon, Anim, Fps, colors));

void SearchingAnimation::OnFrame() {
    const SpriteSet* frames = Anim.Get();
    engine::Image* icon = Icon.Get();
    if (!frames || !icon || frames->Set.empty() || colors.empty()) return;
    const float count = float(frames->Set.size());
    animFrame = std::fmod(animFrame + Fps * engine::Time::DeltaTime(), count);
    if (animFrame < 0) animFrame += count;
    // Rounding can reach one past the end: with 4 frames, 3.6 rounds to 4 and is held at 3.
    const int shown = std::clamp(int(std::lround(animFrame)), 0, int(frames->Set.size()) - 1);
    if (shown < prevFrame) {
        // A new round: a new colour.
        int pick = engine::Random::Global().Range(0, int32_t(colors.size()));
        // A repeated pick moves on to the next colour; with a single colour it wraps back to the
        // same one.
        if (pick == prevColor) pick = (pick + 1) % int(colors.size());
        icon->SetColor(colors[size_t(pick)]);
        prevColor = pick;
    }
    icon->SetSprite(frames->Set[size_t(shown)]);
    prevFrame = shown;
}
