#include "model/Card.h"

#include "engine/reflect/Reflect.h"

#include <boost/describe/enum_to_string.hpp>
#include <fmt/format.h>

RECORD(Card, FIELDS(type, level, count, durability, fixingSince, lastUse, seen));

// The full durability comes from the car's row of the balance table, which the card rules read.
Card::Card(schema::MetaGame::ECard car) : type(car) {}

std::string Card::ToString() const {
    if (SC > 0) return fmt::format("Card SC {}x", SC);
    if (HC > 0) return fmt::format("Card HC {}x", HC);
    return fmt::format("Card {} lvl.{} {}x", boost::describe::enum_to_string(type, "?"), level, count);
}
