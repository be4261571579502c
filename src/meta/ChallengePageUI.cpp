/*
 * Defines the challenge page's shared index, which starts at zero.
 */
#include "meta/ChallengePageUI.h"

int32_t ChallengePageUI::CurrentViewID = 0;
