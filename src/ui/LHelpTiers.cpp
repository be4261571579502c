// Which shop tier's picture stands for an amount of gems or coins.
#include "core/Game.h"
#include "ui/LHelp.h"
#include "ui/SpriteSet.h"

#include <string>

namespace {

/// Whether the hub's currency art has a picture of its own under that name (the set's fallback does not count).
bool HasPicture(const std::string& name) {
    const SpriteSet* art = Game::currencyArt.get();
    if (!art) return false;
    const std::shared_ptr<engine::Sprite> sprite = art->Get(name);
    return sprite && sprite != art->Fallback.Shared();
}

template <class Tier, class Pack>
Tier FirstPicturedTierHolding(int64_t count, const std::vector<std::shared_ptr<Pack>>& packs, const char* prefix) {
    Tier found{};
    bool done = false;
    boost::mp11::mp_for_each<boost::describe::describe_enumerators<Tier>>([&](auto entry) {
        const size_t index = size_t(entry.value);
        if (done || index >= packs.size() || !packs[index] || packs[index]->Count < count) return;
        if (!HasPicture(prefix + std::string(entry.name))) return;
        found = entry.value;
        done = true;
    });
    return found;
}

} // namespace

schema::MetaGame::HCTier LHelp::GetHCTierImage(int64_t Count) {
    if (!Game::metaGame || !Game::metaGame->_Shop) return schema::MetaGame::HCTier::Tier1;
    return FirstPicturedTierHolding<schema::MetaGame::HCTier>(Count, Game::metaGame->_Shop->_HC, "HC_");
}

schema::MetaGame::SCTier LHelp::GetSCTierImage(int64_t Count) {
    if (!Game::metaGame || !Game::metaGame->_Shop) return schema::MetaGame::SCTier::Tier1;
    return FirstPicturedTierHolding<schema::MetaGame::SCTier>(Count, Game::metaGame->_Shop->_SC, "SC_");
}
