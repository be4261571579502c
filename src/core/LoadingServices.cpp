/*
 * Answers with a fixed false, so every caller gets daytime lighting.
 */
#include "core/LoadingServices.h"

namespace loading {

bool EnvironmentIsNight() {
    return false;
}

} // namespace loading
