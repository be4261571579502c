#include "support/SubSettingsUIItem.h"

#include "core/Game.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/Text.h"
#include "engine/reflect/Reflect.h"
#include "engine/text/ArabicShaping.h"
#include "ui/CodeExtensions.h"
#include "ui/Localization.h"
#include "ui/ViewRefs.h"

#include <algorithm>
#include <cctype>

COMPONENT(SubSettingsUIItem, BASE(ui::MPBehaviour<>), FIELDS(NameText, BG, BGSelected, BGNonSelected),
          HANDLERS(OnSelect));

namespace {

constexpr std::string_view ArabicNameKey = "LANG_ARABIC";

bool IsArabicName(std::string keyName) {
    std::transform(keyName.begin(), keyName.end(), keyName.begin(),
                   [](unsigned char letter) { return char(std::toupper(letter)); });
    return keyName == ArabicNameKey;
}

bool InArabic() {
    return Game::localization && Game::localization->Language() == schema::Localization::Arabic;
}

} // namespace

void SubSettingsUIItem::SetCaption(const engine::Ref<engine::Text>& text, const std::string& keyName) {
    engine::Text* target = text.Get();
    if (!target) return;
    const std::string caption = ui::Localized(keyName);
    // In Arabic the one way texts are set shapes it already. Elsewhere the shaped name is in display order and is
    // drawn as it comes: turned again by the layout, it would read backwards in unjoined letters.
    if (IsArabicName(keyName) && !InArabic()) {
        target->VisualOrder = true;
        target->SetText(engine::ArabicShaping::ForDisplay(caption, {.showTashkeel = false, .useHinduNumbers = false}));
    } else {
        CodeExtensions::SetText(target, caption);
    }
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
