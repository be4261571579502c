#include "social/LeaderboardItem.h"

#include "engine/canvas/Image.h"
#include "engine/canvas/Text.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "ui/LHelp.h"
#include "ui/ViewRefs.h"

COMPONENT(LeaderboardItem, BASE(ui::MPBehaviour<>),
          FIELDS(IdText, PlateParent, ScoreText, OPTIONAL(Background), OPTIONAL(MeMark)));
COMPONENT(LeaderboardSeparator, BASE(ui::MPBehaviour<>), FIELDS(text));

void LeaderboardItem::Assign(std::shared_ptr<LeaderboardData<>> row) {
    ui::MPBehaviour<LeaderboardData<>>::Assign(row);
    if (!row) return;
    ui::SetText(IdText, std::to_string(row->Id - row->BaseId));
    if (const auto* trophies = dynamic_cast<const LeaderboardData<int>*>(row.get()))
        ui::SetText(ScoreText, LHelp::FormatCurrency(trophies->score));
    ui::Show(MeMark, row->isMe);
    if (PlateParent) NamePlate::SpawnInto(*this, *this, *PlateParent, row->plate, row->name, false);
}

void LeaderboardItem::SetPlate(NamePlate* shown, engine::Object&) {
    plate = engine::Ref<NamePlate>(shown);
}

NamePlate* LeaderboardItem::GetPlate(engine::Object&) {
    return plate.Get();
}

void LeaderboardSeparator::Assign(std::shared_ptr<LeaderboardSeparatorData> heading) {
    ui::MPBehaviour<LeaderboardSeparatorData>::Assign(heading);
    if (!heading) return;
    ui::SetText(text, heading->data);
}
