#pragma once

#include "engine/scene/Ref.h"
#include "support/SubSettings.h"
#include "ui/MPBehaviour.h"
#include "ui/PopupCapability.h"
#include "ui/Singleton.h"

#include <vector>

namespace engine {
class Text;
} // namespace engine
class SubSettingsUIItem;

/// The option list popup: a title and a list of options, one of which may show as chosen; a tap on an option runs
/// its action. The settings popup lists the languages and the notification switches with it.
class PopupSubSettings : public ui::MPBehaviour<SubSettings> {
public:
    class PopupLanguageSelectionPopup : public PopupCapability<PopupSubSettings> {
    public:
        using PopupCapability::PopupCapability;
    };

    ui::Singleton<PopupSubSettings> Singleton{*this};
    PopupLanguageSelectionPopup popup{*this};
    engine::Ref<engine::Text> TitleText;
    /// The row views; new ones are copies of the hidden row template under the list.
    std::vector<engine::Ref<SubSettingsUIItem>> Items;

    bool CreateWhileInactive() const override { return true; }
    /// Fills the popup from the list; the caller shows it.
    void Assign(Data conf) override;
    using ui::MPBehaviour<SubSettings>::Assign;
};
