#pragma once

#include <string_view>

namespace wire {

/// Where the message layouts report what they cannot write as asked (an over-long text, too many list entries).
/// The library has no logger of its own: the game and the server each hand it theirs; without one, nothing is said.
using ErrorSink = void (*)(std::string_view message);

void SetErrorSink(ErrorSink sink);
void ReportError(std::string_view message);

} // namespace wire
