/*
 * Converts between a count of seconds from the start of 2000 and calendar fields, prints both
 * forms and runs the digit-by-digit editors for dates and durations. The shared record g_cal links
 * the parts: read_clock fills it from the running counter and set_clock writes it back.
 * edit_date_time leaves an accepted entry in g_cal without touching the counter, so a caller that
 * means to set the clock must call set_clock next, before anything calls read_clock.
 */
#include "params/clock.h"

#include <cstdio>

#include "display/draw.h"
#include "display/font.h"
#include "display/keys.h"
#include "host/hw.h"
#include "host/keyring.h"
#include "host/platform.h"
#include "host/readback.h"
#include "text/texts.h"

namespace vx {

CalendarRecord g_cal;

// The plain rule of every fourth year holds from 2000 to 2099, the years the date editor accepts.
// From August on the month is shifted by one, because July and August both have 31 days: 7 % 2 and
// (8 + 1) % 2 are both 1.
int days_in_month(int month, int year) {
    if (month == 2) return year % 4 == 0 ? 29 : 28;
    return 30 + ((month >= 8 ? month + 1 : month) % 2);
}

uint32_t to_seconds(const CalendarRecord& r) {
    int y = r.year - 2000, m = r.month;
    // Counts 30 days for each past month and corrects below for the long months and February. For
    // 1 March 2001: 365 + 60 = 425, plus 1 for the leap day of 2000, plus 3 / 2 = 1, minus 2 for a
    // 28-day February, gives day 425, which is 366 + 31 + 28.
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
    // A group of four years has 1461 days and starts with its leap year, days 0 to 365. Taking one
    // day off makes the other three years equal: day 366 gives 365 / 365 = 1 year and day 0, so 1
    // January.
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
    // The 32-bit counter reaches into 2136, so the limit can be met. Only the calendar fields are
    // held at the limit; g_cal.seconds keeps the counter's value.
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

void print_date_time(uint32_t s) {
    CalendarRecord r{};
    from_seconds(r, s);
    draw_formatted("%02d/%02d/%04d-%02d:%02d:%02d", r.day, r.month, r.year, r.hour, r.minute, r.second);
}

void print_duration(uint32_t s) {
    draw_formatted("%2d-%02d:%02d:%02d", int(s / 86400u), int(s % 86400u / 3600u), int(s % 3600u / 60u),
                   int(s % 60u));
}

void print_time_of_day(uint32_t s) {
    draw_formatted("%02d:%02d:%02d", int(s % 86400u / 3600u), int(s % 3600u / 60u), int(s % 60u));
}

// The last digit place ends the entry without ENTER, so 0 then 7 in a two-digit field answers 7.
// ENTER before that drops the digits typed so far and answers -2, which callers take as keeping
// the old value.
int32_t number_field(int32_t x, int32_t y, int digits) {
    const int dw = string_width("0"), h = font_height();
    set_numeric_mode(1);
    readback_cover(x, y, digits * dw, h);  // the entry stands over the digits it replaces
    invert_area(x, y, digits * dw, h);
    inverse_colours();
    set_cursor(x, y);
    for (int i = 0; i < digits; ++i) draw_char(' ');
    int32_t number = 0, result = -2;
    int typed = 0;
    for (;;) {
        if (typed >= digits) {
            result = number;
            break;
        }
        // A small block cursor at the next digit place.
        blink_area(x + typed * dw + 1, y + h - 3, dw - 2, 2);
        int key = read_key();
        if (key >= KEY_0 && key <= KEY_9) {
            number = number * 10 + (key - KEY_0);
            ++typed;
            set_cursor(x, y);
            draw_formatted("%0*d", typed, int(number));
        } else if (key == KEY_ESC) {
            result = -1;
            break;
        } else if (key == KEY_ENTER) {
            result = -2;
            break;
        }
    }
    // Each way out of the loop comes through here, since the inversion, the colours and the
    // numeric mode set at the start must be undone.
    invert_area(x, y, digits * dw, h);
    normal_colours();
    set_numeric_mode(0);
    return result;
}

namespace {

struct FieldLayout {
    int digits, column;  // column in widths of "0"
    const char* format;  // how a kept value is reprinted
};

// Runs the number fields in order over values; false on ESC.
bool edit_fields(int32_t x, int32_t y, const FieldLayout* layout, int count, int* values) {
    const int dw = string_width("0");
    for (int i = 0; i < count; ++i) {
        int32_t fx = x + layout[i].column * dw;
        int32_t v = number_field(fx, y, layout[i].digits);
        if (v == -1) return false;
        if (v == -2) {
            // number_field blanked the place, so a kept value has to be printed again.
            set_cursor(fx, y);
            draw_formatted(layout[i].format, values[i]);
        } else {
            values[i] = int(v);
        }
    }
    return true;
}

void invalid_time(int32_t x, int32_t y) {
    set_cursor(x, y);
    draw_text(INVALIDTIMETXT);
    delay(2000);
}

}  // namespace

// Only the digit places are redrawn, so the caller must have printed the value at x, y for the
// separators to show. The 64-bit result leaves room for -1 beside the full range of uint32_t.
int64_t edit_date_time(int32_t x, int32_t y, uint32_t s) {
    static const FieldLayout layout[6] = {{2, 0, "%02d"},  {2, 3, "%02d"},  {4, 6, "%04d"},
                                      {2, 11, "%02d"}, {2, 14, "%02d"}, {2, 17, "%02d"}};
    CalendarRecord r{};
    from_seconds(r, s);
    int v[6] = {r.day, r.month, r.year, r.hour, r.minute, r.second};
    if (!edit_fields(x, y, layout, 6, v)) return -1;
    int day = v[0], month = v[1], year = v[2], hour = v[3], minute = v[4], second = v[5];
    // The month is checked before days_in_month uses it.
    bool ok = year >= 2000 && year < 2100 && month >= 1 && month <= 12 && day >= 1 &&
              day <= days_in_month(month, year) && hour < 24 && minute < 60 && second < 60;
    if (!ok) {
        invalid_time(x, y);
        return -1;
    }
    g_cal.year = year;
    g_cal.month = month;
    g_cal.day = day;
    g_cal.hour = hour;
    g_cal.minute = minute;
    g_cal.second = second;
    g_cal.seconds = to_seconds(g_cal);
    return g_cal.seconds;
}

int64_t edit_duration(int32_t x, int32_t y, uint32_t s) {
    static const FieldLayout layout[4] = {{2, 0, "%2d"}, {2, 3, "%02d"}, {2, 6, "%02d"}, {2, 9, "%02d"}};
    int v[4] = {int(s / 86400u), int(s % 86400u / 3600u), int(s % 3600u / 60u), int(s % 60u)};
    if (!edit_fields(x, y, layout, 4, v)) return -1;
    // The largest duration is 99 days 23:59:59, or 8639999 seconds. Unlike the date editor, this
    // one leaves g_cal alone.
    if (!(v[0] < 100 && v[1] < 24 && v[2] < 60 && v[3] < 60)) {
        invalid_time(x, y);
        return -1;
    }
    return int64_t(v[0]) * 86400 + v[1] * 3600 + v[2] * 60 + v[3];
}

void start_clock() {
    // Without a platform the clock starts at second 0.
    LocalTime t = g_platform ? g_platform->local_time() : LocalTime{2000, 1, 1, 0, 0, 0};
    g_cal.year = t.year;
    g_cal.month = t.month;
    g_cal.day = t.day;
    g_cal.hour = t.hour;
    g_cal.minute = t.minute;
    g_cal.second = t.second;
    set_clock();
}

}  // namespace vx
