#pragma once

#include "model/AuctionState.h"
#include "ui/MPBehaviour.h"

namespace engine {
class Text;
}

/// The card of one running auction on the social page: its prize's falling price, with a loading mark while the
/// auctions are being polled.
class AuctionItem : public ui::MPBehaviour<AuctionState> {
public:
    engine::Ref<engine::Object> Loading; ///< Shown while a poll is on its way. Optional.
    engine::Ref<engine::Text> PriceText; ///< Optional.

    void Assign(std::shared_ptr<AuctionState> state) override;
    void ShowLoading(bool shown);
};
