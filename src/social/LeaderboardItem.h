#pragma once

#include "engine/scene/Ref.h"
#include "model/LeaderboardData.h"
#include "ui/MPBehaviour.h"
#include "ui/plates/NamePlate.h"

namespace engine {
class Image;
class Object;
class Text;
} // namespace engine

/// One row of a board: the rank within its season block, the player's plate and the score (trophies); the player's
/// own row is lit.
class LeaderboardItem : public ui::MPBehaviour<LeaderboardData<>>, public IPlateHolder {
public:
    engine::Ref<engine::Text> IdText;
    engine::Ref<engine::Object> PlateParent;
    engine::Ref<engine::Text> ScoreText;
    engine::Ref<engine::Image> Background;
    engine::Ref<engine::Object> MeMark;

    void Assign(std::shared_ptr<LeaderboardData<>> row) override;
    using ui::MPBehaviour<LeaderboardData<>>::Assign;
    void SetPlate(NamePlate* shown, engine::Object& target) override;
    NamePlate* GetPlate(engine::Object& target) override;

private:
    engine::Ref<NamePlate> plate;
};

/// The heading that opens a season's block of a board.
class LeaderboardSeparator : public ui::MPBehaviour<LeaderboardSeparatorData> {
public:
    engine::Ref<engine::Text> text;

    void Assign(std::shared_ptr<LeaderboardSeparatorData> heading) override;
    using ui::MPBehaviour<LeaderboardSeparatorData>::Assign;
};
