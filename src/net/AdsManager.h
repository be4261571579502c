#pragma once

#include "ui/MPBehaviour.h"
#include "ui/Singleton.h"

/// Rewarded and interstitial adverts. It lives across scenes, made from the hub's start-up services, and tells the
/// hub when the game went to the background only to show an advert.
class AdsManager : public ui::MPBehaviour<> {
public:
    ui::Singleton<AdsManager> Singleton{*this, true, false};

    /// Set when a video advert starts playing; the hub clears it on the next resume and skips that resume's steps.
    static bool ShowingVideo;

    /// Whether a rewarded advert is ready to show; never while the remote knob `AdsAllowed` is off.
    static bool IsAvailable();

    void OnCreate() override;
};
