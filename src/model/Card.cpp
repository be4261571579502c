#include "model/Card.h"

#include "engine/reflect/Reflect.h"
#include "model/CarSkinAsignment.h"
#include "model/CardPurchase.h"
#include "model/PartInstance.h"

#include <boost/describe/enum_to_string.hpp>
#include <fmt/format.h>

RECORD(Card, FIELDS(type, level, count, durability, fixingSince, lastUse, seen));
// The card rules register the profile's other card-side records beside their own.
RECORD(CardPurchase, FIELDS(slot, date, countBought));
RECORD(CarSkinAsignment, FIELDS(car, skin, emoji, smoke));
RECORD(PartInstance, FIELDS(DefID, ModIDs, Car, Slot));

// The full durability is the car row's `Durability`, which the card rules read from the table.
Card::Card(schema::MetaGame::ECard car, const schema::MetaGame&) : type(car) {}

std::string Card::ToString() const {
    if (SC > 0) return fmt::format("Card SC {}x", SC);
    if (HC > 0) return fmt::format("Card HC {}x", HC);
    return fmt::format("Card {} lvl.{} {}x", boost::describe::enum_to_string(type, "?"), level, count);
}
