/*
 * Keeps one non-owning pointer to the current presentation; Install overwrites it without deleting
 * the previous one.
 */
#include "model/RewardPresentation.h"

namespace {

RewardPresentation* installed = nullptr;

} // namespace

RewardPresentation* RewardPresentation::Current() {
    return installed;
}

void RewardPresentation::Install(RewardPresentation* presentation) {
    installed = presentation;
}
