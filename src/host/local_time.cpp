/*
 * Scans into a scratch value and checks each field against the calendar before the caller's copy
 * is written.
 */
#include "host/local_time.h"

#include <cstdio>
#include <cstring>

namespace vx {

namespace {

bool leap_year(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int days_in_month(int y, int m) {
    static const int DAYS[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && leap_year(y) ? 29 : DAYS[m - 1];
}

}  // namespace

bool parse_local_time(const char* s, LocalTime* t) {
    int n = 0;
    LocalTime v{};
    // %n stores where the scan stopped, so s[n] catches trailing text; the length test rejects
    // shortened fields, such as month 1 for 01, which %2d accepts.
    if (std::sscanf(s, "%4d-%2d-%2d %2d:%2d:%2d%n", &v.year, &v.month, &v.day, &v.hour, &v.minute, &v.second, &n) !=
            6 ||
        s[n] != 0 || std::strlen(s) != 19)
        return false;
    if (v.year < 2000 || v.year > 2099 || v.month < 1 || v.month > 12 || v.day < 1 ||
        v.day > days_in_month(v.year, v.month) || v.hour < 0 || v.hour > 23 || v.minute < 0 || v.minute > 59 ||
        v.second < 0 || v.second > 59)
        return false;
    *t = v;
    return true;
}

}  // namespace vx
