#pragma once

#include <cstdint>
#include <memory>

class Chest;
class RewardUIHelper;
class TrophyHuntReward;

/// How granted rewards reach the screen: the currency flights into the top bar, the chest reveal and the special
/// reward popup. The meta screen installs its presentation while it is loaded; elsewhere there is none, so
/// currencies are credited without a flight and chests and items, which their popups credit, wait for it.
class RewardPresentation {
public:
    enum class Currency { Gems, Coins, Spintokens };

    virtual ~RewardPresentation() = default;

    /// The top bar shows `before`, then `icons` icons fly from the widget and the count runs up to `after`.
    virtual void FlyCurrency(RewardUIHelper& widget, Currency currency, int64_t before, int64_t after, int icons) = 0;
    /// Opens the chest (it takes no slot) and reveals its contents, crediting each item as it shows. With
    /// `trophyHunt` the trophy-hunt popup steps aside and comes back once no popup shows.
    virtual void RevealChest(std::shared_ptr<Chest> chest, bool trophyHunt) = 0;
    /// Shows an item, card or effect reward in the special-reward popup, whose assignment credits it
    /// (`TrophyHuntReward::CreditItem`). `trophyHunt` as for chests.
    virtual void ShowItemReward(std::shared_ptr<TrophyHuntReward> reward, bool trophyHunt) = 0;

    /// The installed presentation, or none.
    static RewardPresentation* Current();
    /// Installs a presentation (none removes it); the installer removes it before it goes.
    static void Install(RewardPresentation* presentation);
};
