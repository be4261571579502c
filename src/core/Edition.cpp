/*
 * Turns the edition name into settings flags by looking it up in a fixed table.
 */
#include "core/Edition.h"

#include "core/GameSettings.h"

std::string Edition::Choice;

bool Edition::Apply(GameSettings& settings) {
    struct Flags {
        const char* Name;
        bool CN, WithIAP, Review;
    };
    // The flags build on each other: "cn-review" sets all three, so a test of `CNVersion` holds
    // for every row but "global".
    static constexpr Flags Editions[] = {
        {"global", false, false, false},
        {"cn", true, false, false},
        {"cn-iap", true, true, false},
        {"cn-review", true, true, true},
    };
    for (const Flags& edition : Editions) {
        if (Choice != edition.Name) continue;
        settings.CNVersion = edition.CN;
        settings.CNVersionWithIAP = edition.WithIAP;
        settings.CNVersionReview = edition.Review;
        return true;
    }
    return false;
}
