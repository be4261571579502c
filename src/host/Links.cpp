/*
 * Appends each opened address to a list that this class never empties, then logs it.
 */
#include "host/Links.h"

#include "engine/base/Log.h"

namespace host {

void LocalLinks::Open(std::string_view address) {
    opened.emplace_back(address);
    engine::Log::Info("host", "Open address {} (recorded; nothing is opened on this machine)", address);
}

} // namespace host
