#include "meta/PopupRevealCard.h"

#include "model/Card.h"
#include "profile/GamePlayer.h"
#include "profile/ProfileCardOwner.h"

#include <algorithm>
#include <limits>

int PopupRevealCard::OverflowCardReward(GamePlayer& player, const schema::MetaGame& table, schema::MetaGame::ECard car,
                                        int64_t newCards) {
    auto ofCar = [car](const std::shared_ptr<Card>& card) { return card && card->type == car; };
    if (std::none_of(player.OwnedCards.begin(), player.OwnedCards.end(), ofCar) &&
        std::none_of(player.InCollectionCards.begin(), player.InCollectionCards.end(), ofCar))
        return 0;
    ProfileCardOwner owner(player.shared_from_this());
    const int64_t usable = std::max<int64_t>(0, owner.OwnedOrCollectingOrNewCard(car)->CardsToMax(table, owner));
    const int64_t surplus = std::max<int64_t>(0, newCards - usable);
    return int(std::min<int64_t>(surplus, std::numeric_limits<int>::max()));
}
