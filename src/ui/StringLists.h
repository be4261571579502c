#pragma once

#include <cstdint>
#include <string>
#include <vector>

/// A list of texts in its JSON form {"list": [...]}: how the remote settings deliver their list knobs and how the
/// race-recording screen keeps its recorded races.
class StringList {
public:
    std::vector<std::string> list;
};

/// A list of texts with numbers, {"list": [{"str": ..., "num": ...}]}.
class StringIntList {
public:
    class StringInt {
    public:
        std::string str;
        int32_t num = 0;
    };
    std::vector<StringInt> list;
};

/// A key with its value, shown as its key.
class StringPair {
public:
    std::string key;
    std::string value;

    const std::string& ToString() const { return key; }
};
