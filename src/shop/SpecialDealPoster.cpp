/*
 * Runs a rotating poster that advertises what the shop currently offers. `OnFirstFrame` starts
 * `Process`, which takes one list from `BuildCycle` and then loops over it, fading each next
 * poster in over the last. `Process` keeps `currentDeals` in step with the poster on display, and
 * `ScrollTo` reads it to choose where in the shop a tap lands. The list is built once per run, so
 * deals that change later do not alter it.
 */
#include "shop/SpecialDealPoster.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/assets/Assets.h"
#include "engine/base/Contains.h"
#include "engine/canvas/Image.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "meta/MainUI.h"
#include "model/SpecialDealData.h"
#include "shop/PopupToday.h"
#include "shop/ShopUI.h"
#include "shop/SpecialDealUI.h"
#include "ui/pages/HSnapSwiping.h"

COMPONENT(SpecialDealPoster, FIELDS(Images, GemAds, OPTIONAL(StayTime), OPTIONAL(FadeTime)), HANDLERS(ScrollTo));

namespace {

constexpr const char* ShopPage = "ShopPage";
/// The poster list entry that stands for the gem packs.
constexpr const char* GemsEntry = "GEMS";
/// Scroll time that makes the pager take its own.
constexpr float PagerScrollTime = -1;
constexpr float DealScrollSeconds = 1.0f;
/// Frames the shop needs to assign its deal cards after the main screen starts.
constexpr int SettleFrames = 3;

// Null for an index past the list as well as for an empty reference, so callers test the result.
// With a single image the posters still change, but without a visible fade.
engine::Image* ImageAt(const SpecialDealPoster& panel, size_t index) {
    return index < panel.Images.size() ? panel.Images[index].Get() : nullptr;
}

} // namespace

// Gives an empty asset when the name is empty, the asset store is absent or the art file does not
// exist.
engine::Asset<engine::Sprite> SpecialDealPoster::PosterSprite(const std::string& name) {
    engine::Assets* assets = engine::World::Current().Get<engine::Assets>();
    if (name.empty() || !assets || !assets->Exists("art/" + name, ".svg")) return {};
    return engine::Asset<engine::Sprite>(name, assets->Load<engine::Sprite>(name));
}

// The routine runs on the main screen, not on this panel, so it is handed a reference it can test
// after each wait instead of a bare `this`.
void SpecialDealPoster::OnFirstFrame() {
    engine::Ref<SpecialDealPoster> self(this);
    ui::Singleton<MainUI>::DoIfNotNull([&](MainUI& main) { main.StartRoutine(Process(self)); });
}

void SpecialDealPoster::OnDeactivate() {
    running = false;
}

// The gem advert comes first and needs no shop. A poster is added once per active card it matches,
// so one that lists two offered deals takes two turns.
std::vector<std::shared_ptr<PosterConfig>> SpecialDealPoster::BuildCycle() const {
    std::vector<std::shared_ptr<PosterConfig>> cycle;
    if (GemAds) cycle.push_back(GemAds);
    PopupToday* today = ui::Singleton<PopupToday>::Instance().Get();
    ShopUI* shop = ui::Singleton<ShopUI>::Instance().Get();
    if (!today || !shop) return cycle;
    for (const std::shared_ptr<PosterConfig>& poster : today->Posters) {
        if (!poster) continue;
        for (const engine::Ref<SpecialDealUI>& card : shop->specialDealInternal) {
            if (!card || !card->GetObject().ActiveSelf() || !card->AssignedTo()) continue;
            if (engine::Contains(poster->deal, card->AssignedTo()->id)) cycle.push_back(poster);
        }
    }
    return cycle;
}

engine::Routine SpecialDealPoster::Process(engine::Ref<SpecialDealPoster> panel) {
    // `running` stays set even after the routine ends early, so another start does nothing until
    // `OnDeactivate` clears it.
    if (!panel || panel->running) co_return;
    panel->running = true;
    for (int frame = 0; frame < SettleFrames; ++frame)
        co_await engine::NextFrame{};
    if (!panel) co_return;
    if (Game::settings().CNVersion) {
        panel->GetObject().SetActive(false);
        co_return;
    }
    const std::vector<std::shared_ptr<PosterConfig>> cycle = panel->BuildCycle();
    if (cycle.empty()) {
        panel->GetObject().SetActive(false);
        co_return;
    }
    if (engine::Image* shown = ImageAt(*panel, 0)) {
        shown->SetSprite(PosterSprite(cycle.front()->sprite));
        shown->SetEnabled(true);
    }
    if (engine::Image* next = ImageAt(*panel, 1)) next->SetEnabled(false);
    panel->currentDeals = cycle.front()->deal;
    if (cycle.size() == 1) co_return;
    for (size_t index = 0;;) {
        co_await engine::Seconds(panel ? panel->StayTime : 0.0f);
        if (!panel) co_return;
        // Wraps at the end: with three entries the index runs 0, 1, 2, 0.
        index = (index + 1) % cycle.size();
        const engine::Asset<engine::Sprite> sprite = PosterSprite(cycle[index]->sprite);
        engine::Image* next = ImageAt(*panel, 1);
        if (next) {
            next->SetSprite(sprite);
            next->SetEnabled(true);
            next->SetColor(glm::vec4(1, 1, 1, 0));
        }
        // Set before the fade, so a tap during it already leads to the incoming poster.
        panel->currentDeals = cycle[index]->deal;
        const float start = engine::Time::GameTime();
        // Alpha is the elapsed share of `FadeTime`: 0.2 s into a 0.5 s fade gives 0.4. A
        // `FadeTime` of 0 skips the loop, and with it the division.
        while (panel && engine::Time::GameTime() - start < panel->FadeTime) {
            if (engine::Image* fading = ImageAt(*panel, 1))
                fading->SetColor(glm::vec4(1, 1, 1, (engine::Time::GameTime() - start) / panel->FadeTime));
            co_await engine::NextFrame{};
        }
        if (!panel) co_return;
        if (engine::Image* fading = ImageAt(*panel, 1)) fading->SetEnabled(false);
        // The base image takes the new sprite in the same step that hides the overlay, so the old
        // poster does not flash up between them.
        if (engine::Image* shown = ImageAt(*panel, 0)) shown->SetSprite(sprite);
    }
}

void SpecialDealPoster::ScrollTo() {
    HSnapSwiping::DoOnMain([](HSnapSwiping& pager) { pager.ScrollTo(ShopPage, PagerScrollTime, true); });
    const std::vector<std::string> deals = currentDeals;
    ui::Singleton<ShopUI>::DoIfNotNull([&](ShopUI& shop) {
        // The gem entry has no deal card to scroll to, so it leads to the gem section instead.
        if (engine::Contains(deals, std::string(GemsEntry)))
            shop.ScrollToCo(shop.hcSection, DealScrollSeconds);
        else
            shop.ScrollToSpecialDeal(deals, DealScrollSeconds);
    });
}
