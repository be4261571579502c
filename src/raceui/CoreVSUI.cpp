#include "raceui/CoreVSUI.h"

#include "engine/animation/Animator.h"
#include "engine/canvas/Text.h"
#include "engine/reflect/Reflect.h"
#include "model/Card.h"

COMPONENT(CoreVSUI, BASE(ui::MPBehaviour<>),
          FIELDS(animator, OPTIONAL(TitleText), OPTIONAL(Car1EndPlateParent), OPTIONAL(Car2EndPlateParent)));

namespace {

void Trigger(const engine::Ref<engine::Animator>& animator, std::string_view name) {
    if (engine::Animator* alive = animator.Get()) alive->SetTrigger(name);
}

} // namespace

void CoreVSUI::StartVSAnimation() {
    Trigger(animator, "VS");
}

void CoreVSUI::SetFound() {
    Trigger(animator, "Found");
}

void CoreVSUI::Bind1Car(std::shared_ptr<Card> card, std::optional<UserAdditionalData> appearance, std::string time) {
    Car1 = Panel{std::move(card), std::move(appearance), std::move(time)};
}

void CoreVSUI::Bind2Car(std::shared_ptr<Card> card, std::optional<UserAdditionalData> appearance, std::string time) {
    Car2 = Panel{std::move(card), std::move(appearance), std::move(time)};
}

void CoreVSUI::StartEndAnimation(bool win) {
    PlayerWon = win;
    Trigger(animator, "End");
}
