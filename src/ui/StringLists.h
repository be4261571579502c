#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ui {

/// A list of texts in its JSON form {"list": [...]}: how the remote settings deliver their list knobs and how the
/// race-recording screen keeps its recorded races.
struct StringList {
    std::vector<std::string> list;
};

/// A list of texts with numbers, {"list": [{"str": ..., "num": ...}]}.
struct StringIntList {
    struct StringInt {
        std::string str;
        int32_t num = 0;
    };
    std::vector<StringInt> list;
};

struct StringPair {
    std::string key;
    std::string value;

    /// Shown as its key.
    const std::string& ToString() const { return key; }
};

} // namespace ui
