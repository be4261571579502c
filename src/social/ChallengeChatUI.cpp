#include "social/ChallengeChatUI.h"

#include "engine/reflect/Reflect.h"

COMPONENT(ChallengeChatUI, BASE(ui::MPBehaviour<>));

void ChallengeChatUI::Assign(Data conf) {
    ui::MPBehaviour<GamePlayer>::Assign(conf);
}

void ChallengeChatUI::ResetUpToDateChat() {}
