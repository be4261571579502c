#include "social/ChallengePageUI.h"

int32_t ChallengePageUI::CurrentViewID = 0;
