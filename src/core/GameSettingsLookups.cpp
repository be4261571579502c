// The settings' rows as the game reads them: cosmetics by name, the edition's offers and the deals in use.
#include "core/Game.h"
#include "core/GameSettings.h"
#include "meta/BBConfig.h"
#include "model/SkinData.h"
#include "model/SpecialDealData.h"
#include "model/SpecialOffers.h"
#include "profile/GamePlayer.h"

namespace {

// Copies the shared pointers in order and leaves out the empty ones, so callers can dereference
// every row.
template <class Row>
std::vector<std::shared_ptr<Row>> Present(const std::vector<std::shared_ptr<Row>>& rows) {
    std::vector<std::shared_ptr<Row>> present;
    for (const auto& row : rows)
        if (row) present.push_back(row);
    return present;
}

// Takes the name's field as a member pointer, so one search serves each row type. The first match
// wins; null means no row has that name.
template <class Row, class Name>
std::shared_ptr<Row> Named(const std::vector<std::shared_ptr<Row>>& rows, const std::string& name, Name field) {
    for (const auto& row : rows)
        if (row && (*row).*field == name) return row;
    return nullptr;
}

} // namespace

std::vector<std::shared_ptr<SkinData>> GameSettings::Skins() const {
    return IsReviewBuild() ? BBConfig::Instance().WithoutBanned(skins) : Present(skins);
}

std::vector<std::shared_ptr<SmokeData>> GameSettings::Smokes() const {
    return IsReviewBuild() ? BBConfig::Instance().WithoutBanned(smokes) : Present(smokes);
}

// Searches the list Skins() hands out, so in a review build a row that WithoutBanned leaves out is
// not found by name either.
std::shared_ptr<SkinData> GameSettings::GetSkin(const std::string& name) const {
    return Named(Skins(), name, &SkinData::SkinName);
}

std::shared_ptr<SmokeData> GameSettings::GetSmoke(const std::string& name) const {
    return Named(Smokes(), name, &SmokeData::SmokeName);
}

// Named skips null rows itself, so the stored list goes in directly.
std::shared_ptr<EmojiData> GameSettings::GetEmoji(const std::string& name) const {
    return Named(emojis, name, &EmojiData::EmojiName);
}

const engine::Asset<SpecialOffers>& GameSettings::SpecialOffers() const {
    return CNVersion ? SpecialOffersCN : SpecialOffersGlobal;
}

std::vector<std::shared_ptr<SpecialDealData>> GameSettings::SpecialDeals() const {
    std::vector<std::shared_ptr<SpecialDealData>> raw;
    for (const auto& deal : specialDeals)
        if (deal) raw.push_back(deal.Shared());
    // Until a player exists the base deals go out and nothing is cached, so a later call can still
    // choose the variants.
    if (!Game::gamePlayer) return raw;
    if (!_specialDealsReady) {
        // Built once per copy: a player keeps the variant first shown, even when the A/B value moves.
        _specialDealsReady = true;
        _specialDealsInited.clear();
        for (const auto& deal : raw) {
            // A deal read without an alternative holds an empty one.
            const bool alternative = deal->Alternative && !deal->Alternative->id.empty() &&
                                     GamePlayer::IsABGroup(GamePlayer::ABGROUP(deal->AlternativeABGroup));
            // The alternative takes its deal's place in the list, so the order is kept.
            _specialDealsInited.push_back(alternative ? deal->Alternative : deal);
        }
        // Runs after the choice, so the filter sees the variant in use rather than the deal it
        // replaced.
        if (IsReviewBuild()) _specialDealsInited = BBConfig::Instance().WithoutBanned(_specialDealsInited);
    }
    return _specialDealsInited;
}
