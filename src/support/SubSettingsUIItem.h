#pragma once

#include "engine/assets/Asset.h"
#include "engine/canvas/Sprite.h"
#include "engine/scene/Ref.h"
#include "support/SubSettings.h"
#include "ui/MPBehaviour.h"

namespace engine {
class Image;
class Text;
} // namespace engine

/// One row of the option list popup: the option's caption on a plain or a chosen ground; a tap runs its action.
class SubSettingsUIItem : public ui::MPBehaviour<SubSettingsItem> {
public:
    engine::Ref<engine::Text> NameText;
    engine::Ref<engine::Image> BG;
    engine::Asset<engine::Sprite> BGSelected, BGNonSelected;

    void Assign(Data conf) override;
    using ui::MPBehaviour<SubSettingsItem>::Assign;
    /// The row's button. The row keeps its look: the action rebuilds the list or closes the popup.
    void OnSelect();

    /// Sets a caption by key name. The Arabic language's own name reads joined and right to left in every
    /// language, as an Arabic reader must recognise it in a list read in another script.
    static void SetCaption(const engine::Ref<engine::Text>& text, const std::string& keyName);
};
