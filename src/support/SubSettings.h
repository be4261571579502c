#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

/// What a tap on an option, or the closing of a list, does.
using SubSettingsAction = std::function<void()>;

/// One option of an option list: its caption, whether it shows as the chosen one, and what a tap does.
class SubSettingsItem {
public:
    std::string LocKey;       ///< Name of the caption's text key.
    bool Selected = false;    ///< Drawn with the chosen look.
    SubSettingsAction Action; ///< Run on a tap; none does nothing.

    SubSettingsItem() = default;
    SubSettingsItem(std::string key, bool selected, SubSettingsAction action)
        : LocKey(std::move(key)), Selected(selected), Action(std::move(action)) {}
};

/// A titled list of options, built by the screen that opens the option list popup.
class SubSettings {
public:
    std::string TitleKey; ///< Name of the title's text key.
    std::vector<std::shared_ptr<SubSettingsItem>> Items;
    SubSettingsAction CloseAction; ///< Run whenever the list's popup is hidden; none does nothing.

    SubSettings() = default;
    SubSettings(std::string titleKey, SubSettingsAction closeAction)
        : TitleKey(std::move(titleKey)), CloseAction(std::move(closeAction)) {}

    /// Appends the item; answers the list so that calls chain.
    SubSettings& AddItem(std::shared_ptr<SubSettingsItem> item) {
        Items.push_back(std::move(item));
        return *this;
    }
};
