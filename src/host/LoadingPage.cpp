/*
 * Updates the page's state for the interface to draw, capping progress at 1 and emptying progress
 * and tip together on closing.
 */
#include "host/LoadingPage.h"

#include <algorithm>

namespace host {

void LocalLoadingPage::Show(float loaded, std::string_view newTip) {
    shown = loaded >= 0;
    progress = shown ? std::min(loaded, 1.0f) : 0.0f;
    tip = shown ? std::string(newTip) : std::string();
}

} // namespace host
