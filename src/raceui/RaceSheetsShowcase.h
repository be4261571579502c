#pragma once

#include "engine/scene/Component.h"

/// The race screens' sheet scene: a garage of five cars (one worn out, one never driven) shown in car selection,
/// or, with `ShowResult`, a won race on the result screen, or, with `ShowDeadline`, the Deadline lineup, or, with
/// `ShowReplays`, the replay viewer over two race pairs. For looking at the screens without driving a race.
class RaceSheetsShowcase : public engine::Component {
public:
    bool ShowResult = false;
    bool ShowDeadline = false;
    bool ShowReplays = false;

    void OnFirstFrame() override;
};
