#include "social/ChallengePageUI.h"

ChallengePageUI::View ChallengePageUI::CurrentView = ChallengePageUI::View::OFFERS;
int32_t ChallengePageUI::CurrentViewID = 0;
bool ChallengePageUI::Error = false;
