/*
 * Rebuilds a ladder's rows from the configured steps and the run's `carsUsed` and `scores`, which
 * share the stage index. A first pass gives each row its values and a provisional state; then
 * `collected` decides which single row, if any, gets a different one.
 */
#include "model/ICItem.h"

#include "engine/reflect/Reflect.h"
#include "model/IndividualChallengeData.h"

#include <algorithm>

RECORD(ICItem, FIELDS(id, type, car, score, state, icStep));

void ICItem::Refresh(std::vector<std::shared_ptr<ICItem>>& items, IndividualChallengeData& ladder,
                     const IndividualConfig& config) {
    const int32_t steps = int32_t(config.steps.size());
    items.resize(size_t(steps));
    for (int32_t i = 0; i < steps; ++i) {
        std::shared_ptr<ICItem>& item = items[size_t(i)];
        if (!item) item = std::make_shared<ICItem>();
        item->id = i;
        item->score = size_t(i) < ladder.scores.size() ? ladder.scores[size_t(i)] : 0.0f;
        item->icStep = config.steps[size_t(i)] ? *config.steps[size_t(i)] : ICStep{};
        item->type = config.type;
        if (size_t(i) < ladder.carsUsed.size()) {
            item->car = ladder.carsUsed[size_t(i)];
            item->state = FINISHED;
        } else {
            item->state = FUTURE;
        }
    }
    // With five steps, three cars used and `collected` 1, `last` is 2 and row 2 becomes TOCOLLECT;
    // at `collected` 2, row 3 becomes CURRENT. In a new run both `last` and `collected` are -1, so
    // row 0 is CURRENT.
    const int32_t last = std::min(int32_t(ladder.carsUsed.size()), steps) - 1;
    if (ladder.collected < last)
        items[size_t(last)]->state = TOCOLLECT;
    else if (ladder.collected + 1 < steps)
        items[size_t(ladder.collected) + 1]->state = CURRENT;
    else
        ladder.finished = true;
}
