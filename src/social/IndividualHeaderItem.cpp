/*
 * Draws the header of the solo ladder the page has in focus and handles leaving it. The ladder is
 * not stored here: Focused looks it up from the page's static CurrentViewID at each call, so the
 * header follows whatever index the page holds. Assign takes texts and banner from the config but
 * the finished state from that ladder. Finish removes the ladder and Back leaves it in the list,
 * and both return the page to the offers.
 */
#include "social/IndividualHeaderItem.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/animation/Animator.h"
#include "engine/base/Format.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/Text.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "model/IndividualChallengeData.h"
#include "profile/GamePlayer.h"
#include "social/ChallengePageLinks.h"
#include "social/ChallengePageUI.h"
#include "ui/ToastSystem.h"
#include "ui/ViewRefs.h"
#include "ui/effects/UIParticles.h"

COMPONENT(IndividualHeaderItem, BASE(ui::MPBehaviour<>),
          FIELDS(NameText, DescText, FinishButton, BannerIcon, TopBar, TopBarColors, BannerIcons, BannerIconsCN,
                 OPTIONAL(animator), OPTIONAL(particles)),
          HANDLERS(Finish, Back, HaveSeenResult));

namespace {

void Colour(const engine::Ref<engine::Image>& image, const std::vector<glm::vec4>& colours, size_t index) {
    if (image && index < colours.size()) image->SetColor(colours[index]);
}

} // namespace

std::string IndividualHeaderItem::Title(IndividualConfig::Type type) {
    // One text with a place for the kind, since languages put "solo" on either side of it (Arabic after it).
    const std::string kind = ui::Localized(type == IndividualConfig::Bowling ? "CHALLENGEBOWLING" : "CHALLENGESTYLE");
    return engine::Format(ui::Localized("SOLOTITLE_0NAME"), kind);
}

std::string IndividualHeaderItem::Description(IndividualConfig::Type type) {
    return ui::Localized(type == IndividualConfig::Bowling ? "CHALLENGEBOWLINGDESC" : "CHALLENGESTYLEDESC");
}

// The sign is checked before the cast, because a negative index would turn into a huge size_t. The
// slot itself may hold null, so callers test the result in either case.
std::shared_ptr<IndividualChallengeData> IndividualHeaderItem::Focused() {
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    const int32_t index = ChallengePageUI::CurrentViewID;
    if (!player || index < 0 || size_t(index) >= player->CurrentIndividualChallenge.size()) return nullptr;
    return player->CurrentIndividualChallenge[size_t(index)];
}

void IndividualHeaderItem::Assign(Data conf) {
    MPBehaviour::Assign(conf);
    if (!conf) return;
    // Banners are indexed by the kind's numeric value, so both sets must follow the enum's order;
    // a kind past the end keeps the old picture.
    const auto& banners = Game::settings().CNVersion ? BannerIconsCN : BannerIcons;
    if (BannerIcon && size_t(conf->type) < banners.size()) BannerIcon->SetSprite(banners[size_t(conf->type)]);
    ui::SetText(NameText, Title(conf->type));
    ui::SetText(DescText, Description(conf->type));
    if (UIParticles* effect = particles.Get()) {
        // The win effect is borrowed from ToastSystem and handed over as a source; without one the
        // effect keeps what it had.
        if (engine::ParticleSystem* source = ToastSystem::GetParticles("CHALLENGERESULT_WIN")) {
            effect->sourcePS = engine::Ref<engine::ParticleSystem>(source);
            effect->UpdateSourceParticleSystem();
        }
    }
    const std::shared_ptr<IndividualChallengeData> ladder = Focused();
    if (ladder && ladder->finished) {
        if (engine::Animator* result = animator.Get(); result && GetObject().ActiveInHierarchy()) {
            // The bool goes in before the trigger, so the animator already knows whether the
            // result was seen when it leaves its current state.
            result->SetBool("HaveSeen", ladder->SawResult);
            result->SetTrigger("ShowLose");
        }
        ui::Show(FinishButton, true);
        Colour(TopBar, TopBarColors, 0);
    } else {
        Colour(TopBar, TopBarColors, 1);
        ui::Show(FinishButton, false);
    }
}

void IndividualHeaderItem::Finish() {
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    const int32_t index = ChallengePageUI::CurrentViewID;
    if (!player) return;
    // Erasing moves later ladders down: with three ladders, removing index 1 puts the old index 2
    // there. The focus must therefore be reset before the notification, or a redraw would show the
    // wrong ladder.
    if (index >= 0 && size_t(index) < player->CurrentIndividualChallenge.size())
        player->CurrentIndividualChallenge.erase(player->CurrentIndividualChallenge.begin() + index);
    ChallengePageUI::CurrentView = ChallengePageUI::View::OFFERS;
    ChallengePageUI::CurrentViewID = 0;
    MPBehaviour<GamePlayer>::NotifyChange(player);
    challengepage::ScrollToTop();
}

void IndividualHeaderItem::Back() {
    // Drops the config from this header only; the player's data is unchanged, so a plain page
    // render is enough and no player change is announced.
    CleanAssignment();
    ChallengePageUI::CurrentViewID = 0;
    ChallengePageUI::CurrentView = ChallengePageUI::View::OFFERS;
    challengepage::Render();
}

void IndividualHeaderItem::HaveSeenResult() {
    const std::shared_ptr<IndividualChallengeData> ladder = Focused();
    // The flag makes repeated calls harmless: the first one stores it and announces the change,
    // later ones return here.
    if (!ladder || ladder->SawResult) return;
    ladder->SawResult = true;
    if (Game::gamePlayer) MPBehaviour<GamePlayer>::NotifyChange(Game::gamePlayer);
}
