#pragma once

#include <cstdint>
#include <functional>

/// Coins the player lacks for a spend, and the spend to try again once they have been bought for gems.
struct SCAmount {
    int64_t Amount = 0;                        ///< Coins missing.
    std::function<void()> AfterPurchaseAction; ///< May be empty: the purchase then only credits the coins.

    SCAmount() = default;
    SCAmount(int64_t amount, std::function<void()> afterPurchaseAction)
        : Amount(amount), AfterPurchaseAction(std::move(afterPurchaseAction)) {}
};
