/*
 * Describes the pending race rewards for reflection and resets them by assigning a
 * default-constructed object.
 */
#include "model/RaceCollection.h"

#include "engine/reflect/Reflect.h"

RECORD(RaceCollection, FIELDS(state, Trophies, SC, HC, Rings, Spintokens, HCDrops, Doubled, Magnet));

void RaceCollection::Reset() {
    *this = RaceCollection();
}
