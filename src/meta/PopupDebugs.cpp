#include "meta/PopupDebugs.h"

bool PopupDebugs::DrivingUIShown = true;
bool PopupDebugs::ControlsUIShown = true;
bool PopupDebugs::EmojiShown = true;
