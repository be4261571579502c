// Timed effects that rewards, deals and offers credit into the profile.
#include "core/Game.h"
#include "core/GameSettings.h"
#include "model/CarSkinAsignment.h"
#include "model/Card.h"
#include "model/SpecialEffect.h"
#include "profile/GamePlayer.h"
#include "ui/MPBehaviour.h"
#include "ui/MappedResourceMap.h"

#include <algorithm>

// Timed effects are kept as one entry per type with a binary end date, which SetSpecialEffect
// writes and this method reads. It returns 0 for a type without an entry; an effect that has run
// out keeps its past end, so callers must compare with the clock.
int64_t GamePlayer::GetSpecialEffectEnd(SpecialEffect::Type type) const {
    for (const std::shared_ptr<SpecialEffect>& effect : CurrentEffects)
        if (effect && effect->type == type) return effect->end;
    return 0;
}

void GamePlayer::SetSpecialEffect(SpecialEffect::Type type, int32_t seconds) {
    const int64_t end = Now(true).AddSeconds(seconds).ToBinary();
    for (const std::shared_ptr<SpecialEffect>& effect : CurrentEffects) {
        if (effect && effect->type == type) {
            // The new end replaces the old one instead of extending it: with 600 seconds left,
            // setting 300 leaves 300.
            effect->end = end;
            return;
        }
    }
    auto effect = std::make_shared<SpecialEffect>();
    effect->type = type;
    effect->end = end;
    CurrentEffects.push_back(effect);
}
