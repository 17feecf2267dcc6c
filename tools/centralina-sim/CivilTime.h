#pragma once

// A calendar time to the minute, as the clock setting carries it.
struct CivilTime {
    int year = 2000;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
};
