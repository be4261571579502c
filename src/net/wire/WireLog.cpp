/*
 * Holds one replaceable error callback; ReportError loads it once, so the null test and the call
 * use the same pointer.
 */
#include "net/wire/WireLog.h"

#include <atomic>

namespace wire {

namespace {

std::atomic<ErrorSink> currentSink{nullptr};

} // namespace

void SetErrorSink(ErrorSink sink) {
    currentSink = sink;
}

void ReportError(std::string_view message) {
    if (ErrorSink sink = currentSink.load()) sink(message);
}

} // namespace wire
