#pragma once

#include "engine/scene/Ref.h"
#include "race/replay/CarRecordSave.h"
#include "ui/MPBehaviour.h"
#include "ui/plates/NamePlate.h"

namespace engine {
class Image;
class Object;
class Text;
} // namespace engine

/// One driver of the Deadline lineup: the name plate and, for a driver with a recorded run, the car they drove.
class DeadlinePlayerUI : public ui::MPBehaviour<CarRecordSave>, public IPlateHolder {
public:
    engine::Ref<engine::Object> PlateParent; ///< Where the name plate goes.
    engine::Ref<engine::Object> CarGroup;    ///< The car display; hidden for a driver without a recorded run.
    engine::Ref<engine::Image> CarFrame;
    engine::Ref<engine::Image> CarIcon;
    engine::Ref<engine::Image> CarTypeIcon;
    engine::Ref<engine::Text> LevelText;

    void Assign(std::shared_ptr<CarRecordSave> record) override;
    void SetPlate(NamePlate* newPlate, engine::Object& target) override;
    NamePlate* GetPlate(engine::Object& target) override;

private:
    engine::Ref<NamePlate> plate;
};
