#pragma once

#include "core/LoadingUI.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class Card;
class CardOwner;

/// Picks the tip that the phone's loading page shows under its bar while a scene loads: a random one of the tips
/// that suit the player and the scene, after the tip heading. Before the texts exist (the first load after start)
/// it is the edition's start-up notice instead.
class TipSystem {
public:
    /// Tips are the text keys "TIP1" to "TIP28"; "TIP" is the heading, which ends with its own separator.
    static constexpr int TipCount = 28;

    /// What the choice of a tip depends on.
    struct Situation {
        LoadingUI::GameMode Mode = LoadingUI::GameMode::NORMAL;
        std::string Level; ///< The scene being loaded.
        bool CanUpgradeCar = false;
        bool CanBuyChest = false;
    };

    /// The tip text for the load that is starting.
    static std::string GetTip();
    /// The numbers of the tips that suit the situation, in ascending order.
    static std::vector<int> EligibleTips(const Situation& situation);
    /// Some chest costs more than 0 gems at the player's league and the player has that many gems (the live
    /// profile's; false without one).
    static bool CanBuyChest();
    static bool CanBuyChest(const schema::MetaGame& table, schema::MetaGame::League league, int64_t gems);
    /// Some owned card is upgradable and the player has the coins for it (the live profile's; false without one).
    static bool CanUpgradeCar();
    static bool CanUpgradeCar(const schema::MetaGame& table, const CardOwner& owner,
                              const std::vector<std::shared_ptr<Card>>& ownedCards);
};
