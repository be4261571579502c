#pragma once

#include "server/Store.h"

namespace server {

/// The running season, rolled on as far as `nowSeconds`: when it ended, the next one starts at its end with the
/// next id, for as many lengths as have passed. The first season ends at the UTC midnight after one length.
Season RunningSeason(Store& store, int64_t seasonSeconds, int64_t nowSeconds);

} // namespace server
