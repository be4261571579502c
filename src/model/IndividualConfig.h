#pragma once

#include <boost/describe/enum.hpp>

#include <cstdint>

/// The settings row of a solo challenge kind. Its tuning fields come with the challenge rules; the kind is stored in
/// the player's runs.
class IndividualConfig {
public:
    /// Stored as numbers.
    enum Type : int32_t { Style, Bowling };
    BOOST_DESCRIBE_NESTED_ENUM(Type, Style, Bowling)
};
