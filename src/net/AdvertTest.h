#pragma once

#include "engine/scene/Component.h"

/// The testers' advert button of debug builds: it shows a rewarded advert for the free-gem reward, or says in the
/// log that none is loaded, so that the advert path can be tried without a screen that offers one.
class AdvertTest : public engine::Component {
public:
    void ShowRewarded();
};
