#include "support/SubSettingsUIItem.h"

#include "engine/canvas/Image.h"
#include "engine/canvas/Text.h"
#include "engine/reflect/Reflect.h"
#include "ui/CodeExtensions.h"
#include "ui/Localization.h"
#include "ui/ViewRefs.h"

COMPONENT(SubSettingsUIItem, BASE(ui::MPBehaviour<>), FIELDS(NameText, BG, BGSelected, BGNonSelected),
          HANDLERS(OnSelect));

void SubSettingsUIItem::SetCaption(const engine::Ref<engine::Text>& text, const std::string& keyName) {
    // Arabic's own name reads right to left in every language: the layout orders it as it does any text.
    if (engine::Text* target = text.Get()) CodeExtensions::SetText(target, ui::Localized(keyName));
}

void SubSettingsUIItem::Assign(Data conf) {
    ui::MPBehaviour<SubSettingsItem>::Assign(conf);
    if (!conf) return;
    SetCaption(NameText, conf->LocKey);
    if (engine::Image* ground = BG.Get()) ground->SetSprite(conf->Selected ? BGSelected : BGNonSelected);
}

void SubSettingsUIItem::OnSelect() {
    // The action may close the popup and rebuild the list, which takes this row's item away: keep it alive.
    const std::shared_ptr<SubSettingsItem> item = AssignedTo();
    if (item && item->Action) item->Action();
}
