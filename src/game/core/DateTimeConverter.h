#pragma once
#include <string>
#include <string_view>

#include "engine/time/DateTime.h"

// Date-time texts of the game.
class DateTimeConverter {
  public:
    // Reads the date-time texts the game writes (see DateTime::TryParse); anything else gives
    // 1 January 1999, 00:00:00.
    static DateTime ToDateTime(std::string_view time);
    // Time left until `pointTime` as "mm:ss", or "hh:mm:ss" once it reaches an hour (whole days
    // are not shown); "" when the moment has come. A UTC point is compared with UTC now, any
    // other with local now.
    static std::string ToCountDown(DateTime pointTime);
};
