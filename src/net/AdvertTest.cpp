#include "net/AdvertTest.h"

#include "engine/base/Log.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "net/AdsManager.h"

COMPONENT(AdvertTest, HANDLERS(ShowRewarded));

void AdvertTest::ShowRewarded() {
    if (!AdsManager::IsAvailable(AdsManager::RewardType::Gem)) {
        engine::Log::Info("ads", "No rewarded advert is loaded to try");
        return;
    }
    engine::Object* source = &GetObject();
    ui::Singleton<AdsManager>::DoIfNotNull(
        [source](AdsManager& ads) { ads.ShowAd(source, AdsManager::RewardType::Gem); });
}
