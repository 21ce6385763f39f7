#include "params/clock.h"

#include "host/hw.h"

namespace vx {

CalendarRecord g_cal;

int days_in_month(int month, int year) {
    if (month == 2) return year % 4 == 0 ? 29 : 28;
    return 30 + ((month >= 8 ? month + 1 : month) % 2);
}

uint32_t to_seconds(const CalendarRecord& r) {
    int y = r.year - 2000, m = r.month;
    int32_t days = y * 365 + y / 4 + (m - 1) * 30 + r.day - 1;
    if (y % 4 != 0) days += 1;
    days += (m > 8 ? m + 1 : m) / 2;
    if (m > 2) days -= (y % 4 == 0) ? 1 : 2;
    return uint32_t(days) * 86400u + uint32_t(r.hour * 3600 + r.minute * 60 + r.second);
}

void from_seconds(CalendarRecord& r, uint32_t s) {
    r.seconds = s;
    r.year = 2000 + int(4 * (s / 126230400u));
    uint32_t d = (s / 86400u) % 1461u;
    if (d > 365) {
        r.year += int((d - 1) / 365);
        d = (d - 1) % 365;
    }
    r.month = 1;
    while (r.month < 12 && d >= uint32_t(days_in_month(r.month, r.year))) {
        d -= uint32_t(days_in_month(r.month, r.year));
        r.month++;
    }
    r.day = int(d) + 1;
    uint32_t t = s % 86400u;
    r.hour = int(t / 3600);
    r.minute = int(t % 3600 / 60);
    r.second = int(t % 60);
}

void read_clock() {
    from_seconds(g_cal, seconds());
    if (g_cal.year > 2099) {
        g_cal.year = 2099;
        g_cal.month = 12;
        g_cal.day = 31;
        g_cal.hour = 23;
        g_cal.minute = 59;
        g_cal.second = 59;
    }
}

void set_clock() {
    g_cal.seconds = to_seconds(g_cal);
    set_seconds(g_cal.seconds);
}

}  // namespace vx
