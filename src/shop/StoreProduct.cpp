/*
 * Builds the gem-pack listing from the balance table and keeps it in one static vector, which
 * OpenStore fills and Listed hands out by reference. Reopening the store replaces that vector, so
 * pointers that Find returned from it are not valid afterwards.
 */
#include "shop/StoreProduct.h"

#include "core/Game.h"
#include "model/MetaGame.h"
#include "net/InterstitialConfig.h"

#include <fmt/format.h>

namespace {

std::vector<StoreProduct>& Listing() {
    static std::vector<StoreProduct> listing;
    return listing;
}

} // namespace

const std::vector<StoreProduct>& StoreProduct::Listed() {
    return Listing();
}

void StoreProduct::OpenStore() {
    Listing() = Game::metaGame ? Catalogue(*Game::metaGame) : std::vector<StoreProduct>();
    Game::ShopReady();
}

std::vector<StoreProduct> StoreProduct::Catalogue(const schema::MetaGame& table) {
    std::vector<StoreProduct> products;
    if (!table._Shop) return products;
    const auto& packs = table._Shop->_HC;
    for (size_t tier = 0; tier < packs.size(); ++tier) {
        // A skipped tier still counts in `tier`, so the packs after it keep their own price.
        if (!packs[tier] || packs[tier]->IosId.empty()) continue;
        StoreProduct product;
        product.id = packs[tier]->IosId;
        // Five dollars give 499 cents, listed as 4.99 and "$4.99".
        const int32_t cents = 100 * InterstitialConfig::DollarsOf(schema::MetaGame::HCTier(tier)) - 1;
        product.localizedPrice = cents / 100.0;
        product.localizedPriceString = fmt::format("${}.{:02}", cents / 100, cents % 100);
        products.push_back(std::move(product));
    }
    return products;
}

const StoreProduct* StoreProduct::Find(const std::vector<StoreProduct>& catalogue, const std::string& id) {
    for (const StoreProduct& product : catalogue)
        if (product.id == id) return &product;
    return nullptr;
}
