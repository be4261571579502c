/*
 * Holds the current bridge's pointer without owning it; null until set.
 */
#include "profile/ProfileCloud.h"

namespace {

ProfileCloud* live = nullptr;

} // namespace

ProfileCloud* ProfileCloud::Instance() {
    return live;
}

void ProfileCloud::SetInstance(ProfileCloud* bridge) {
    live = bridge;
}
