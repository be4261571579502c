#pragma once

#include "model/IndividualConfig.h"
#include "model/MetaGame.h"

#include <boost/describe/enum.hpp>

#include <cstdint>
#include <memory>
#include <vector>

class IndividualChallengeData;

/// One stage of a solo ladder as its row shows it, rebuilt from the ladder record on every render of the ladder.
class ICItem {
public:
    enum State : int32_t { FUTURE, CURRENT, TOCOLLECT, FINISHED };
    BOOST_DESCRIBE_NESTED_ENUM(State, FUTURE, CURRENT, TOCOLLECT, FINISHED)

    int32_t id = 0; ///< Stage index from 0; the row shows `id + 1`.
    IndividualConfig::Type type = IndividualConfig::Style;
    schema::MetaGame::ECard car = schema::MetaGame::ROOKIE; ///< The car the stage was raced with.
    float score = 0.0f;
    State state = FUTURE;
    ICStep icStep;

    /// Brings `items` to one record per stage of `config` and derives each stage's state from `ladder`: raced
    /// stages are FINISHED with their car and score; the last raced stage waits for its reward while `collected`
    /// is below it; otherwise the stage after the last collected one is CURRENT. When neither is left, the ladder
    /// is over and `ladder.finished` is set. Records already in `items` are kept, so the rows that show them stay.
    static void Refresh(std::vector<std::shared_ptr<ICItem>>& items, IndividualChallengeData& ladder,
                        const IndividualConfig& config);
};
