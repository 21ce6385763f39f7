// Clock: seconds since 2000-01-01 00:00:00 and the calendar work record.
#pragma once
#include <cstdint>

namespace vx {

struct CalendarRecord {
    int year, month, day, hour, minute, second;
    uint32_t seconds;
};

extern CalendarRecord g_cal;

int days_in_month(int month, int year);
uint32_t to_seconds(const CalendarRecord& r);
void from_seconds(CalendarRecord& r, uint32_t seconds);
void read_clock();  // g_cal from the seconds counter; beyond 2099 reads as 2099-12-31 23:59:59
void set_clock();   // the seconds counter from g_cal's fields

}  // namespace vx
