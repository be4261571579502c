#pragma once

#include <string>

/// A running sale of gem packs, delivered as a remote setting: the factor on the gems of every pack and the sale's
/// start and end as texts.
class GemSale {
public:
    float ratio = 1.0f;
    std::string start;
    std::string end;
};
