#pragma once

#include <optional>
#include <string>
#include <vector>

namespace schema {
class MetaGame;
}

/// A gem pack as the platform store lists it. Nothing is paid on this machine: the listing comes from a fixed price
/// table, in US dollars, one product per gem pack of the balance table.
class StoreProduct {
public:
    /// The store's product id (the pack's `IosId`).
    std::string id;
    /// The store's price and its text in the player's currency, as the store formats it ("$4.99", "4,99 €"); none
    /// while the store has not listed the product.
    std::optional<double> localizedPrice;
    std::string localizedPriceString;

    bool HasStoreData() const { return localizedPrice.has_value(); }

    /// The listing of every gem pack of the table: each tier at its dollars less one cent.
    static std::vector<StoreProduct> Catalogue(const schema::MetaGame& table);
    /// The listed product of that id; none.
    static const StoreProduct* Find(const std::vector<StoreProduct>& catalogue, const std::string& id);

    /// What the store lists now: empty until it has opened.
    static const std::vector<StoreProduct>& Listed();
    /// Lists the gem packs of the hub's balance table and tells the hub that the product information is ready.
    static void OpenStore();
};
