/*
 * Tells where a solo run stands, using the length of `scores` as the index of the stage being
 * played. The settings row is looked up on each call, so a changed configuration takes effect at
 * once.
 */
#include "model/IndividualChallengeData.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/reflect/Reflect.h"

RECORD(IndividualChallengeData,
       FIELDS(type, carsUsed, scores, finished, collected, SawResult, totalRetryCount, retryCount));
RECORD(LastIndividualChallenge, FIELDS(type, time));

std::shared_ptr<IndividualConfig> IndividualChallengeData::config() const {
    return IndividualConfig::Get(Game::settings(), type);
}

int32_t IndividualChallengeData::currentStepNumber() const {
    std::shared_ptr<IndividualConfig> kind = config();
    // The 0 returned here looks like a fresh run; currentStep tells them apart by returning null.
    if (!kind || scores.size() >= kind->steps.size()) return 0;
    return int32_t(scores.size());
}

std::shared_ptr<ICStep> IndividualChallengeData::currentStep() const {
    std::shared_ptr<IndividualConfig> kind = config();
    if (!kind || scores.size() >= kind->steps.size()) return nullptr;
    return kind->steps[scores.size()];
}

bool IndividualChallengeData::CanRetry() {
    const GameSettings& settings = Game::settings();
    if (totalRetryCount >= settings.RetrySoloChallengeTotalCount) return false;
    const std::vector<int32_t>& perStage = settings.RetrySoloChallengeStageCount;
    // Sizes the counters on first use, or when the settings list has grown, so that the index
    // below is valid. Every per-stage count then starts at 0, while `totalRetryCount` is kept.
    if (retryCount.size() < perStage.size()) retryCount.assign(perStage.size(), 0);
    const size_t stage = size_t(currentStepNumber());
    // A ladder longer than the settings' retry list has no retries on its extra stages.
    if (stage >= perStage.size()) return false;
    return retryCount[stage] < perStage[stage];
}
