/*
 * Forwards calls from popups, toasts and animation chains to the text, time, balance and language
 * code, so those callers need not include it. The one state kept here is the frame of the latest
 * frame-rate request.
 */
#include "ui/ToolkitLinks.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/scene/Time.h"
#include "model/MetaGame.h"
#include "ui/CodeExtensions.h"
#include "ui/LHelp.h"
#include "ui/Localization.h"
#include "ui/PerLanguageSettings.h"

namespace {

// -1 means that nothing has asked yet.
int64_t latestBoostFrame = -1;

} // namespace

namespace ui::links {

void SetText(engine::Text* text, std::string_view content) {
    CodeExtensions::SetText(text, content);
}

double SecondsLeft(int64_t start, int64_t lengthSeconds) {
    return LHelp::GetTimeLeft(start, lengthSeconds);
}

std::string FormatTimeLeft(int64_t start, int64_t lengthSeconds) {
    return LHelp::FormatTimeLeft(start, lengthSeconds);
}

double SpeedUpGemsPerMinute() {
    return Game::metaGame && Game::metaGame->_Cards ? Game::metaGame->_Cards->SpeecUpHCPerMin : 0.0;
}

float ToastStayModifier() {
    // Before the localization exists, the default language's entry is used; without an entry the
    // factor 1 leaves the toast time unchanged.
    const PerLanguageSettings* entry = PerLanguageSettings::For(
        Game::settings(), Game::localization ? Game::localization->Language() : Game::settings().DefaultLanguange);
    return entry ? entry->ToastStayModifier : 1.0f;
}

void RequestFrameRateBoost() {
    latestBoostFrame = engine::Time::FrameCount();
}

int64_t LatestFrameRateBoost() {
    return latestBoostFrame;
}

} // namespace ui::links
