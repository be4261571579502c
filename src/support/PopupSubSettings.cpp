#include "support/PopupSubSettings.h"

#include "engine/canvas/Text.h"
#include "engine/reflect/Reflect.h"
#include "support/SubSettingsUIItem.h"

COMPONENT(PopupSubSettings, BASE(ui::MPBehaviour<>), FIELDS(popup, TitleText));

void PopupSubSettings::Assign(Data conf) {
    ui::MPBehaviour<SubSettings>::Assign(conf);
    if (!conf) return;
    SubSettingsUIItem::SetCaption(TitleText, conf->TitleKey);
    // The hide handler runs once at the next close; each assignment sets it anew, so a rebuilt list keeps its own.
    if (conf->CloseAction)
        popup.HideDelegate = conf->CloseAction;
    else
        popup.HideDelegate = nullptr;
    // The list is the first child under the list's content, after its top spacer.
    AssignSubArray<SubSettingsItem, SubSettingsUIItem>(conf->Items, Items, 1);
}
