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
void start_clock(); // the seconds counter from the computer's local date and time

// Printed at the text cursor.
void print_date_time(uint32_t seconds);  // dd/mm/yyyy-hh:mm:ss
void print_duration(uint32_t seconds);   // "%2d-%02d:%02d:%02d" days-hh:mm:ss
void print_time_of_day(uint32_t seconds);

// A digit field of the editors: the number typed, -1 for ESC, -2 for ENTER.
int32_t number_field(int32_t x, int32_t y, int digits);
// Field by field editors: the new value, or -1 when left or invalid.
int64_t edit_date_time(int32_t x, int32_t y, uint32_t seconds);
int64_t edit_duration(int32_t x, int32_t y, uint32_t seconds);

}  // namespace vx
