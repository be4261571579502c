#include "raceui/RaceRecordingUI.h"

int RaceRecordingUI::CamMode = 0;
int RaceRecordingUI::SpecialMode = 0;
int RaceRecordingUI::CoinMode = 0;
bool RaceRecordingUI::MagnetMode = false;
