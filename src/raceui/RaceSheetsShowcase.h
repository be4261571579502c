#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "ui/plates/NamePlate.h"

#include <map>
#include <memory>

class Card;
class CoreVSUI;

/// The race screens' sheet scene: a garage of five cars (one worn out, one never driven) shown in car selection,
/// or, with `ShowResult`, a won race on the result screen over the versus screen's finish (banner, both cars with
/// their plates and times) as a race ends it, or, with `ShowDeadline`, the Deadline lineup, or, with
/// `ShowReplays`, the replay viewer over two race pairs. For looking at the screens without driving a race.
class RaceSheetsShowcase : public engine::Component, public IPlateHolder {
public:
    bool ShowResult = false;
    bool ShowDeadline = false;
    bool ShowReplays = false;
    engine::Ref<CoreVSUI> Versus; ///< Optional: the versus screen a result stands over.

    void OnFirstFrame() override;
    void SetPlate(NamePlate* plate, engine::Object& target) override;
    NamePlate* GetPlate(engine::Object& target) override;

private:
    /// The finish as the finish line fills the versus screen after a won race.
    void ShowFinish(CoreVSUI& versus, const std::shared_ptr<Card>& player, float playerTime, float opponentTime);
    std::map<const engine::Object*, engine::Ref<NamePlate>> plates;
};
