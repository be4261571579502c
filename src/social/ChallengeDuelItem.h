#pragma once

#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"
#include "model/ChallengeData.h"
#include "ui/MPBehaviour.h"

#include <glm/vec4.hpp>

#include <array>
#include <string>
#include <vector>

namespace engine {
class Animator;
class Image;
class Object;
class RectTransform;
class Text;
} // namespace engine
class NamePlate;

/// One car slot of the challenge in focus: the left and the right entry with their plates, times or style points,
/// who won the slot and by how much, the slot's car and the player's own mark. New server data is played in: each
/// difference between a shown entry and its new one sets a trigger, whose animation event copies it over.
class ChallengeDuelItem : public ui::MPBehaviour<DuelPair> {
public:
    engine::Ref<engine::RectTransform> Player1NamePlate, Player2NamePlate;
    engine::Ref<engine::Image> CarIcon, CarFrame, CarDecoration;
    engine::Ref<engine::Text> Player1Time, Player2Time;
    engine::Ref<engine::Image> Player1Icon, Player2Icon;
    engine::Ref<engine::Text> Player1Status, Player2Status;
    glm::vec4 NormalColor{1.0f}, MVPColor{1.0f};
    engine::Ref<engine::Image> Player1Indicator, Player2Indicator;
    engine::Ref<engine::Image> CarSlot;
    engine::Ref<engine::Object> Player1Slot, Player2Slot;
    engine::Ref<engine::Image> MVPIcon1, MVPIcon2;
    engine::Ref<engine::Object> RightBGElements, RightElements;
    std::vector<engine::Ref<engine::Object>> PlateLoadingObject;
    engine::Ref<engine::Animator> animator;

    std::array<engine::Ref<NamePlate>, 2> namePlates;
    std::array<bool, 2> bindingPlayer{false, false};

    void Assign(Data conf) override;
    using ui::MPBehaviour<DuelPair>::Assign;
    void OnDeactivate() override;

    void CarChanged();
    void ResultLeftChanged();
    void ResultRightChanged();
    void PlateLeftChanged() { PlateChanged(0); }
    void PlateRightChanged() { PlateChanged(1); }
    void PlateChanged(int side);
    engine::Routine BindPlayer(engine::Ref<engine::RectTransform> parent, std::shared_ptr<ChallengeDuelData> entry,
                               int side);

    /// The shown texts of one slot: times (or points), statuses and which side is MVP.
    struct SlotTexts {
        std::string time[2];
        std::string status[2] = {"-", "-"};
        int winner = -1; ///< 0 left, 1 right, -1 none yet.
        bool mvp = false;
    };
    /// `mvpPair`: this slot has the largest margin of the challenge.
    static SlotTexts TextsOf(const ChallengeDuelData& left, const ChallengeDuelData& right, bool style, bool mvpPair);
    /// Index of the slot pair with both results and the largest margin (the first on equal margins), -1 when none.
    static int MVPIndex(const std::vector<std::shared_ptr<DuelPair>>& pairs);

private:
    void ResultChanged(int side);
};
