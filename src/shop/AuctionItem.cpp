#include "shop/AuctionItem.h"

#include "engine/canvas/Text.h"
#include "engine/reflect/Reflect.h"
#include "model/AuctionData.h"
#include "ui/CodeExtensions.h"
#include "ui/LHelp.h"

COMPONENT(AuctionItem, BASE(ui::MPBehaviour<>), FIELDS(OPTIONAL(Loading), OPTIONAL(PriceText)));

void AuctionItem::Assign(std::shared_ptr<AuctionState> state) {
    ui::MPBehaviour<AuctionState>::Assign(state);
    if (!state || !PriceText) return;
    std::shared_ptr<AuctionConfig> prize = AuctionConfig::Get(state->rewardID);
    CodeExtensions::SetText(PriceText.Get(), prize ? LHelp::FormatCurrency(prize->CurrentPrice(state->startTime)) : "");
}

void AuctionItem::ShowLoading(bool shown) {
    if (engine::Object* mark = Loading.Get()) mark->SetActive(shown);
}
