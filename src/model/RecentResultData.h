#pragma once

#include "model/MetaGame.h"
#include "model/UserAdditionalData.h"

#include <cstdint>
#include <memory>
#include <string>

class CarRecordSave;

/// A row of the result screen's list of recent runs of the same race.
class RecentResultData {
public:
    int32_t Id = 0; ///< Position, from 1.
    std::string Name;
    std::string Plate;
    schema::MetaGame::ECard car = schema::MetaGame::ROOKIE;
    std::shared_ptr<UserAdditionalData> uad;
    int32_t carLevel = 0;
    float Time = 0.0f; ///< Race time in seconds.
    bool isMe = false;
    std::shared_ptr<CarRecordSave> refRecord; ///< The stored replay the row was made from.

    RecentResultData(int32_t id, std::string name, std::string plate, schema::MetaGame::ECard car,
                     std::shared_ptr<UserAdditionalData> uad, int32_t carLevel, float time, bool isMe,
                     std::shared_ptr<CarRecordSave> refRecord)
        : Id(id), Name(std::move(name)), Plate(std::move(plate)), car(car), uad(std::move(uad)), carLevel(carLevel),
          Time(time), isMe(isMe), refRecord(std::move(refRecord)) {}
};
