// Cards, cosmetics, spin tokens and timed effects that rewards, deals and offers credit into the profile.
#include "core/Game.h"
#include "core/GameSettings.h"
#include "model/CarSkinAsignment.h"
#include "model/Card.h"
#include "model/SpecialEffect.h"
#include "profile/GamePlayer.h"
#include "ui/MPBehaviour.h"
#include "ui/MappedResourceMap.h"

#include <algorithm>

namespace {

constexpr const char* NamePlateClass = "NamePlate";

std::shared_ptr<Card> FindCar(const std::vector<std::shared_ptr<Card>>& cards, schema::MetaGame::ECard car) {
    const auto found = std::find_if(cards.begin(), cards.end(), [car](const auto& card) { return card->type == car; });
    return found == cards.end() ? nullptr : *found;
}

bool Holds(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

} // namespace

std::shared_ptr<Card> GamePlayer::AddCard(const Card& card) {
    std::erase_if(OpeningCards, [&card](const std::shared_ptr<Card>& opening) { return opening->IsSame(card); });
    for (const auto* cards : {&OwnedCards, &InCollectionCards}) {
        if (std::shared_ptr<Card> held = FindCar(*cards, card.type)) {
            held->count += card.count;
            return held;
        }
    }
    std::shared_ptr<Card> copy = card.Copy();
    InCollectionCards.push_back(copy);
    return copy;
}

void GamePlayer::SetSkin(schema::MetaGame::ECard car, const std::string& name) {
    const auto entry = std::find_if(SkinAssignments.begin(), SkinAssignments.end(),
                                    [car](const auto& assignment) { return assignment->car == car; });
    if (entry != SkinAssignments.end()) {
        (*entry)->skin = name;
        return;
    }
    auto assignment = std::make_shared<CarSkinAsignment>();
    assignment->car = car;
    assignment->skin = name;
    SkinAssignments.push_back(assignment);
}

void GamePlayer::AddPlateToUnlock(const std::string& plate) {
    if (Holds(ToUnlockPlates, plate) || Holds(UnlockedPlates, plate)) return;
    if (!ui::MappedResourceMap::Exists(NamePlateClass, plate)) return;
    ToUnlockPlates.push_back(plate);
    ui::MPBehaviour<GamePlayer>::NotifyChange(shared_from_this());
}

void GamePlayer::AddSpintokens(int32_t tokens) {
    const int32_t cap = std::max(Spintokens, Game::settings().SpinTokensMaxCount);
    Spintokens = std::min(Spintokens + tokens, cap);
}

int64_t GamePlayer::GetSpecialEffectEnd(SpecialEffect::Type type) const {
    for (const std::shared_ptr<SpecialEffect>& effect : CurrentEffects)
        if (effect && effect->type == type) return effect->end;
    return 0;
}

void GamePlayer::SetSpecialEffect(SpecialEffect::Type type, int32_t seconds) {
    const int64_t end = Now(true).AddSeconds(seconds).ToBinary();
    for (const std::shared_ptr<SpecialEffect>& effect : CurrentEffects) {
        if (effect && effect->type == type) {
            effect->end = end;
            return;
        }
    }
    auto effect = std::make_shared<SpecialEffect>();
    effect->type = type;
    effect->end = end;
    CurrentEffects.push_back(effect);
}
