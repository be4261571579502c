#pragma once

#include <cstdint>
#include <string>
#include <vector>

/// A list of texts delivered as one remote setting: a JSON object with the one member "list".
class StringList {
public:
    std::vector<std::string> list;
};

/// Texts with a number each, delivered as one remote setting ({"list": [{"str": ..., "num": ...}]}).
class StringIntList {
public:
    class StringInt {
    public:
        std::string str;
        int32_t num = 0;
    };
    std::vector<StringInt> list;
};
