// Store prices as the shop shows them: the store's own texts, the review build's prices in yuan, and discounts.
#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "model/MetaGame.h"
#include "net/InterstitialConfig.h"
#include "shop/StoreProduct.h"
#include "ui/CodeExtensions.h"
#include "ui/LHelp.h"

#include <fmt/format.h>

#include <cctype>

namespace {

/// The review build's prices: yuan at seven to the dollar of the pack's tier.
constexpr double YuanPerDollar = 7;
/// Yuan for a product that is no gem pack of the table.
constexpr double UnknownProductYuan = 125;

bool IsReviewBuild() {
    return Game::settings().IsReviewBuild();
}

} // namespace

double CodeExtensions::GetLocalizedPrice(const StoreProduct* product) {
    if (IsReviewBuild()) {
        if (!product || !Game::metaGame || !Game::metaGame->_Shop) return UnknownProductYuan;
        const auto& packs = Game::metaGame->_Shop->_HC;
        for (size_t tier = 0; tier < packs.size(); ++tier)
            if (packs[tier] && packs[tier]->IosId == product->id)
                return InterstitialConfig::DollarsOf(schema::MetaGame::HCTier(tier)) * YuanPerDollar;
        return UnknownProductYuan;
    }
    return product ? product->localizedPrice.value_or(0.0) : 0.0;
}

std::string CodeExtensions::GetLocalizedPriceString(const StoreProduct* product) {
    if (IsReviewBuild()) return "¥" + fmt::format("{}", GetLocalizedPrice(product));
    return product && product->HasStoreData() ? product->localizedPriceString : std::string();
}

std::string LHelp::DiscountedPrice(const StoreProduct* product, float factor) {
    std::string price = CodeExtensions::GetLocalizedPriceString(product);
    if (price.empty()) return price;
    // What is left of the price text without its amount is the currency's sign.
    std::string symbol;
    for (char c : price)
        if (!std::isdigit(static_cast<unsigned char>(c)) && c != '-' && c != ',' && c != '.' && c != ' ') symbol += c;
    const float amount = float(CodeExtensions::GetLocalizedPrice(product)) * factor;
    std::string amountText = fmt::format("{:.2f}", amount);
    amountText.replace(amountText.find('.'), 1, engine::NumberSeparators::Device().Decimal);
    const bool symbolBehind = price.size() >= symbol.size() && price.ends_with(symbol);
    return symbolBehind ? amountText + " " + symbol : symbol + amountText;
}
