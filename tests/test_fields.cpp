// Key codes, the idle routine, softkeys, the status line and the entry fields,
// driven through the headless host.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "battery/battery.h"
#include "display/draw.h"
#include "display/fields.h"
#include "display/font.h"
#include "display/keys.h"
#include "display/softkeys.h"
#include "firmware_run.h"
#include "headless/headless.h"
#include "host/keyring.h"
#include "host/lcd.h"
#include "params/clock.h"
#include "text/texts.h"

using namespace vx;

namespace {

using FwRun = FirmwareRun;

// The visible runs of one text row, left to right, joined.
std::string row_text(const HeadlessHost& h, int y) {
    std::string out;
    // The runs are joined in the order text() gives them; nothing is sorted here.
    for (const TextRun& t : h.text())
        if (t.y == y) out += t.text;
    return out;
}

// Both arguments must hold a full screen of LCD_W * LCD_H values, because the comparison always
// covers that many.
int screen_equal(const uint32_t* a, const uint32_t* b) { return std::memcmp(a, b, sizeof(uint32_t) * LCD_W * LCD_H) == 0; }

TEST(KeyCodes, HostKeysMapByTableAndNumericMode) {
    screen_reset();
    // Host keys 10 to 18 give the digits 1 to 9. Key 20 is UP or '0' depending on the numeric
    // mode, while its held form, 20 + 100, ignores the mode. Key 100 would be the held form of
    // POWER and gives 0, as do unassigned numbers.
    struct Case { int host, numeric, code; } cases[] = {
        {0, 0, KEY_POWER}, {1, 0, KEY_F1},  {6, 0, KEY_F6},   {7, 0, 0},           {8, 0, 0},
        {9, 0, KEY_HELP},  {10, 0, '1'},    {18, 0, '9'},     {19, 0, KEY_SMOOTH}, {20, 0, KEY_UP},
        {20, 1, '0'},      {21, 0, KEY_MARKER}, {22, 0, KEY_LEFT}, {23, 0, KEY_ENTER}, {24, 0, KEY_RIGHT},
        {25, 0, KEY_ESC},  {26, 0, KEY_DOWN}, {27, 0, KEY_START}, {120, 0, KEY_UP_HELD}, {120, 1, KEY_UP_HELD},
        {122, 0, KEY_LEFT_HELD}, {124, 0, KEY_RIGHT_HELD}, {126, 0, KEY_DOWN_HELD}, {100, 0, 0}, {28, 0, 0},
    };
    for (auto c : cases) {
        g_scr.numeric_mode = c.numeric;
        EXPECT_EQ(map_host_key(c.host), c.code) << c.host << "/" << c.numeric;
    }
}

TEST(KeyCodes, ReadKeyGivesPushedBackKeyFirstWithoutRestartingTimers) {
    std::vector<int> got;
    uint32_t activity_before = 0, activity_after = 0;
    // The lambda runs as the firmware while the script supplies keys and virtual time. Checks
    // after the constructor see only what the firmware did up to the end of the script, so a
    // script that is too short leaves results unset.
    FwRun r([&] {
        got.push_back(read_key());  // ENTER
        activity_before = g_timers.power_off_activity;
        push_back_key(KEY_F3);
        got.push_back(read_key());  // F3 although DOWN waits
        // Taken straight after the pushed-back key and before DOWN is read, since reading a real
        // key may restart the timer.
        activity_after = g_timers.power_off_activity;
        got.push_back(read_key());  // DOWN
    }, "ENTER DOWN wait=200");
    EXPECT_EQ(got, (std::vector<int>{KEY_ENTER, KEY_F3, KEY_DOWN}));
    EXPECT_EQ(activity_before, activity_after);
}

TEST(KeyCodes, HeldLeftArrowGivesLeftThenLeftHeld) {
    std::vector<int> got;
    FwRun r([&] {
        // Nine reads cover the change of code: one press held for 1300 ms gives seven plain LEFT
        // codes before the held code takes over.
        for (int i = 0; i < 9; ++i) got.push_back(read_key());
    }, "LEFT:1300 wait=100");
    EXPECT_EQ(got, (std::vector<int>{KEY_LEFT, KEY_LEFT, KEY_LEFT, KEY_LEFT, KEY_LEFT, KEY_LEFT, KEY_LEFT,
                                     KEY_LEFT_HELD, KEY_LEFT_HELD}));
}

TEST(KeyCodes, PrintScreenCopiesTheDisplayAndYieldsNothing) {
    int key = -1, first = -1;
    FwRun r([&] {
        first = read_key();
        key = read_key();
    }, "PRINT ENTER");
    // The print key is used up inside read_key, which answers 0; the caller sees it as no key.
    EXPECT_EQ(first, 0);
    EXPECT_EQ(key, KEY_ENTER);
    // The copy is two pixels larger each way than the 320 by 240 area that text can fill.
    EXPECT_EQ(r.host->clipboard.size(), size_t(322 * 242));
}

TEST(Timers, PowerOffTimeoutFiresOncePerPeriod) {
    int32_t five = TIMEOUT_5MIN, off = TIMEOUT_OFF;
    std::vector<uint32_t> restarts;
    FwRun r([&] {
        set_timeout_refs(&five, &off);
        restart_timers(3);
        uint32_t last = g_timers.power_off_activity;
        // Idle for 11 minutes of virtual time, noting every restart.
        while (ticks() < 66000 + last) {
            idle();
            if (g_timers.power_off_activity != last) {
                restarts.push_back(g_timers.power_off_activity - last);
                // The loop limit counts from last, so each restart moves it on by another 66000
                // ticks. What ends the recording is the script's 700 s.
                last = g_timers.power_off_activity;
            }
        }
    }, "wait=700000");
    // Periods end near 300 s and 600 s; a third would need about 900 s, more than the script
    // lasts.
    ASSERT_EQ(restarts.size(), 2u);
    // A tick is 10 ms, so 300 s are 30000 ticks, and the upper bound allows 2 s more.
    for (uint32_t d : restarts) {
        EXPECT_GT(d, 30000u);
        EXPECT_LE(d, 30200u);  // on the first second-change after 300 s
    }
}

TEST(Timers, RestartWithTheSameMaskRestartsNothing) {
    uint32_t a = 0, b = 0, c = 0;
    FwRun r([&] {
        restart_timers(3);
        a = g_timers.power_off_activity;
        delay(500);
        restart_timers(3);
        b = g_timers.power_off_activity;
        restart_timers(-2);  // light-off only
        c = g_timers.power_off_activity;
    }, "wait=1000");
    EXPECT_EQ(a, b);
    EXPECT_EQ(b, c);
    // The first call restarted both timers at about a. The delay of 500 ms is 50 ticks, so the
    // light timer must now stand at least that much later, while the power timer has not moved.
    EXPECT_GE(g_timers.light_off_activity, a + 50);
}

TEST(Blink, LeavesTheAreaAsItFound) {
    bool same = false;
    FwRun r([&] {
        set_cursor(50, 50);
        draw_string("FIELD");
        // Static, because a copy of the whole screen is large for the stack the lambda runs on.
        static uint32_t before[LCD_W * LCD_H];
        std::memcpy(before, g_lcd.index, sizeof before);
        blink_area(50, 50, 30, 11);  // a key arrives during some phase
        // The whole screen is compared, so a stray pixel outside the blinking area fails as well.
        same = screen_equal(before, g_lcd.index);
    }, "wait=650 ENTER");
    EXPECT_TRUE(same);
}

TEST(Softkeys, LabelsAreCentredInTheirBoxAndNeverLeftOfZero) {
    int x_short = -1, x_wide = -1;
    FwRun r([&] {
        select_font(1);
        softkey_label(1, "VERY LONG SOFTKEY LABEL");
        softkey_label(5, "OK");
        softkey_label(7, "NONE");
    }, "wait=100");
    for (const TextRun& t : r.host->text()) {
        if (t.text == "OK") x_short = t.x;
        // Only the start is compared, as the label may be cut before its end.
        if (t.text.rfind("VERY", 0) == 0) x_wide = t.x;
    }
    // string_width measures in the current font, so the font of the labels has to be selected
    // again before the expected place is computed.
    select_font(1);
    // The box of key 5 is 51 pixels wide and starts at 214. "OK" is 12 wide in this font, so it
    // starts at (51 - 12) / 2 + 214 = 233.
    EXPECT_EQ(x_short, (51 - string_width("OK")) / 2 + 214);
    // Centring a label wider than its box would give a negative x here, which is held at 0.
    EXPECT_EQ(x_wide, 0);
    EXPECT_EQ(r.host->pixel(2, 227), C_DARKBLUE);
    EXPECT_FALSE(r.host->shows("NONE"));
}

TEST(StatusLine, ShowsDateChargeAndMemory) {
    FwRun r([&] {
        // The battery is read and its start values are set before the line is drawn, as the line
        // shows the charge.
        battery_read_status();
        battery_set_start_values();
        set_status_mode(1);
        redraw_status_line();
    }, "wait=100", {2026, 3, 1, 9, 5, 7});
    // The text stops after the tens of the seconds, so the test still passes if the clock moves
    // from 07 to 08 during the run.
    EXPECT_TRUE(r.host->shows("01/03/2026-09:05:0")) << r.host->text_dump();
    EXPECT_TRUE(r.host->shows("Batt:")) << r.host->text_dump();
    EXPECT_TRUE(r.host->shows(">95%")) << r.host->text_dump();
    EXPECT_TRUE(r.host->shows("Mem:  0%")) << r.host->text_dump();
}

// Types keys into a text field and answers the buffer.
std::string type_text(const char* start, int size, const std::string& script, const KeyMap& map = LETTERS_MAP) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s", start);
    int key = 0;
    FwRun r([&] {
        // Without numeric mode host key 20 would arrive as UP and not as '0'. The mode is global,
        // so it is switched off again after the edit.
        set_numeric_mode(1);
        key = edit_text(buf, 20, 60, size, string_width("W"), map, false);
        set_numeric_mode(0);
    }, script);
    // Fits only scripts that end the field with ENTER.
    EXPECT_EQ(key, KEY_ENTER);
    return buf;
}

TEST(TextField, MultiTap) {
    // Repeated taps step through the characters of a key: five taps on 7 reach the digit itself
    // and the sixth starts again at P. A pause of 700 ms fixes the letter, so the next tap adds
    // another one. A key with a single character, like 1, adds one with every tap. LEFT removes
    // the last letter, whether fixed or not. The size includes the terminating zero, so size 4
    // holds three letters.
    struct Case { const char* start; int size; const char* script; const char* text; } cases[] = {
        {"", 10, "2 2 2 ENTER", "C"},
        {"", 10, "2 wait=700 2 ENTER", "AA"},
        {"", 10, "1 1 ENTER", "11"},
        {"", 10, "7 7 7 7 7 ENTER", "7"},
        {"", 10, "7 7 7 7 7 7 ENTER", "P"},
        {"", 10, "0 0 ENTER", " "},
        {"", 10, "MARKER MARKER ENTER", "--"},
        {"", 10, "4 4 LEFT 5 ENTER", "J"},
        {"", 10, "4 wait=800 LEFT 5 ENTER", "J"},
        {"AB", 10, "LEFT LEFT 9 ENTER", "W"},
        {"ABC", 4, "5 ENTER", "ABC"},          // full: a new key is ignored
        {"ABC", 4, "LEFT 5 ENTER", "ABJ"},     // until LEFT clears the last cell
        {"ABCD", 3, "ENTER", "AB"},            // a longer text is cut to the field
    };
    for (auto c : cases) EXPECT_EQ(type_text(c.start, c.size, c.script), c.text) << c.script;
}

TEST(TextField, NeverWritesPastItsBuffer) {
    char buf[8];
    // The filler shows any write beyond the field, whose size 5 means four letters and a zero in
    // buf[0] to buf[4].
    std::memset(buf, 'Z', sizeof buf);
    buf[0] = 0;
    buf[7] = 0;
    char guard[4] = {'G', 'G', 'G', 'G'};
    int key = 0;
    // Every key differs from the one before, so each tap asks for a new letter. The first four
    // give A, D, G, J; the rest meet a full field.
    FwRun r([&] { key = edit_name(buf, 10, 60, 5); },
          "2 3 4 5 6 7 8 9 2 3 4 5 ENTER");
    EXPECT_EQ(key, KEY_ENTER);
    EXPECT_STREQ(buf, "ADGJ");
    EXPECT_EQ(buf[5], 'Z');
    EXPECT_EQ(guard[0], 'G');
}

TEST(TextField, EscLeavesEmptyTextAndNormalScreen) {
    char buf[10] = "ABC";
    int key = 0;
    uint32_t before[LCD_W * LCD_H];
    FwRun r([&] {
        set_cursor(10, 60);
        // The picture is taken before the field is drawn, so it is what the screen must look like
        // again after ESC.
        std::memcpy(before, g_lcd.index, sizeof before);
        key = edit_name(buf, 10, 60, 10);
    }, "5 ESC");
    EXPECT_EQ(key, KEY_ESC);
    // ESC does not bring back the given "ABC"; a caller that needs the old text has to keep a
    // copy.
    EXPECT_STREQ(buf, "");
    EXPECT_EQ(g_scr.fg, C_BLACK);
    EXPECT_EQ(g_scr.bg, C_BACKGROUND);
    EXPECT_TRUE(screen_equal(before, g_lcd.index));  // nothing left highlighted
}

TEST(TextField, DigitFieldsRestoreAnEmptiedText) {
    char dec[10] = "1234", hex[10] = "AF";
    // One script serves both fields in turn: ESC empties and leaves the decimal one, which then
    // gets its old digits back, and the other keys go to the hex field, where the third tap on 3
    // is E.
    FwRun r([&] {
        edit_decimal_digits(dec, 10, 60, 10);
        edit_hex_digits(hex, 10, 90, 10);
    }, "ESC 3 3 3 ENTER");
    EXPECT_STREQ(dec, "1234");
    EXPECT_STREQ(hex, "AFE");  // typed on after the given text
}

TEST(BitField, VisitsOnlyMaskedBits) {
    int32_t v = -1;
    FwRun r([&] {
        select_font(1);  // "x" is as wide as "0" here, so no cell cuts the next
        v = edit_bits(0, 0b1010, 4, 40, 60);
    }, "wait=100");
    // The first cell blinks; the others read x, 0, x.
    EXPECT_TRUE(row_text(*r.host, 60).ends_with("x0x")) << r.host->text_dump();
    // The field is still open from the first script. The first 1 sets bit 3, the cursor skips the
    // masked-out bit 2, and the second 1 sets bit 1.
    r.keys("1 1 ENTER");
    EXPECT_EQ(v, 0b1010);

    // RIGHT goes from bit 3 to bit 1, which is cleared; the two LEFT steps end on bit 3, which is
    // cleared too. Bits 2 and 0 keep their given ones, leaving 0101.
    FwRun r2([&] { v = edit_bits(0b1111, 0b1010, 4, 40, 60); }, "RIGHT 0 LEFT LEFT 0 ENTER");
    EXPECT_EQ(v, 0b0101);
    FwRun r3([&] { v = edit_bits(0b0001, 0b1010, 4, 40, 60); }, "1 ESC");
    // ESC answers the given value and drops the bit already typed.
    EXPECT_EQ(v, 0b0001);
}

int32_t fixed(int32_t value, int decimals, int32_t min, int32_t max, const std::string& script) {
    int32_t v = 0;
    FwRun r([&] { v = edit_fixed(value, decimals, min, max, 40, 60); }, script);
    return v;
}

TEST(NumberField, Fixed) {
    // Values are whole numbers in units of the last decimal: 123 with one decimal is 12.3. LEFT
    // drops the last digit, so 1 2 LEFT 5 is 15. MARKER changes the sign, but only if the range
    // goes below zero. ENTER without a digit answers NO_VALUE16 and not the given value.
    struct Case { int32_t value; int dec; int32_t min, max; const char* script; int32_t result; } cases[] = {
        {0, 1, 0, 999, "1 2 3 ENTER", 123},
        {0, 1, 0, 999, "1 2 3 4 ENTER", 123},  // three digits fit
        {0, 0, -50, 50, "7 MARKER ENTER", -7},
        {0, 0, -50, 50, "9 9 ENTER", 50},      // clamped
        {0, 0, -50, 50, "ENTER", NO_VALUE16},
        {80, 0, -50, 50, "4 ESC", 50},         // the given value, clamped
        {0, 0, 0, 50, "MARKER 5 ENTER", 5},    // no sign key without negatives
        {0, 1, 0, 999, "1 2 LEFT 5 ENTER", 15},
        {0, 1, 0, 999, "0 0 7 ENTER", 7},
    };
    for (auto c : cases) EXPECT_EQ(fixed(c.value, c.dec, c.min, c.max, c.script), c.result) << c.script;
}

TEST(NumberField, FixedShowsTheTypedValue) {
    // There is no ENTER, so the field is still open when the screen is read.
    FwRun r([&] { edit_fixed(0, 1, 0, 999, 40, 60); }, "1 2 3 wait=100");
    EXPECT_TRUE(r.host->shows("12.3")) << r.host->text_dump();
}

TEST(NumberField, Long) {
    int32_t v = 0;
    // The typed 5 shows as 0.05 with its first cell covered by the sign cell.
    FwRun r([&] { v = edit_long(0, 2, 0, 99, 40, 60); }, "5 wait=100");
    // The cell width below must be measured in the font the field is drawn in.
    select_font(2);
    const int cw = string_width("0");
    // The covered text can't be read back as a run, so white pixels in the second to fourth cells
    // stand as proof that digits are there.
    int white = 0;
    for (int x = 40 + cw; x < 40 + 4 * cw; ++x)
        for (int y = 60; y < 60 + font_height(); ++y) white += r.host->pixel(x, y) == C_WHITE;
    EXPECT_GT(white, 10);
    r.keys("ENTER");
    EXPECT_EQ(v, 5);

    FwRun r2([&] { v = edit_long(0, 0, -1000, 1000, 40, 60); }, "wait=100");
    EXPECT_TRUE(r2.host->shows("+/-")) << r2.host->text_dump();
    // The sign can change in the middle of typing: 3, then -3, then -32.
    r2.keys("3 F1 2 ENTER");
    EXPECT_EQ(v, -32);
    FwRun r3([&] { v = edit_long(7, 0, 0, 1000, 40, 60); }, "ENTER");
    // ENTER alone reports that nothing was typed; the given 7 is not returned.
    EXPECT_EQ(v, NO_VALUE32);
}

TEST(NumberField, WidthsAndFormats) {
    // The width is the digit count of the larger magnitude plus 2: 50 gives 4 and 32767 gives 7. A
    // negative limit adds nothing.
    EXPECT_EQ(field_width(0, 9), 3);
    EXPECT_EQ(field_width(-50, 50), 4);
    EXPECT_EQ(field_width(0, 999), 5);
    EXPECT_EQ(field_width(-9999, 0), 6);
    EXPECT_EQ(field_width(0, 32767), 7);
    EXPECT_EQ(long_field_width(0, 9), 3);
    EXPECT_EQ(long_field_width(0, 99), 4);
    EXPECT_EQ(long_field_width(0, 9999999), 9);
    // The magnitude 2147483647 has ten digits, yet the width is 10 and not 12.
    EXPECT_EQ(long_field_width(INT32_MIN + 1, 0), 10);
    char t[32];
    format_long(t, sizeof t, 5, 2, 0, 99);
    EXPECT_STREQ(t, "0.05");
    // The range up to 99999 gives a width of 5 + 2 = 7, and the six characters of 12.345 are
    // padded with one blank.
    format_long(t, sizeof t, 12345, 3, 0, 99999);
    EXPECT_STREQ(t, " 12.345");
    format_long(t, sizeof t, 7, 0, 0, 999);
    EXPECT_STREQ(t, "    7");
    format_long(t, sizeof t, NO_VALUE32, 0, 0, 999);
    EXPECT_STREQ(t, "");
    EXPECT_EQ(largest_value(1), 9);
    EXPECT_EQ(largest_value(8), 99999999);
    // Zero digits give the same as nine.
    EXPECT_EQ(largest_value(0), 999999999);
    EXPECT_DOUBLE_EQ(scale(1234, 2), 12.34);
    EXPECT_DOUBLE_EQ(scale(1234, 4), 0.1234);
    // From five decimals on the value comes back undivided.
    EXPECT_DOUBLE_EQ(scale(1234, 5), 1234.0);
}

TEST(ClockEditor, DateTime) {
    CalendarRecord base{2026, 5, 17, 8, 30, 0, 0};
    const uint32_t s = to_seconds(base);
    // A result of -1 means that no time was accepted. The -2 is a mark of this table only and
    // sends the case to its own comparison. ENTER keeps a part as given, which is why six of them
    // return s unchanged.
    struct Case { const char* script; int64_t result; } cases[] = {
        {"ENTER ENTER ENTER ENTER ENTER ENTER", int64_t(s)},
        {"3 ENTER ENTER ENTER ENTER ENTER ENTER", int64_t(s)},  // the typed 3 is dropped
        {"2 9 0 2 2 0 0 1 ENTER ENTER ENTER wait=2500", -1},    // 29/02/2001
        {"2 9 0 2 2 0 0 4 ENTER ENTER ENTER", -2},              // accepted, checked below
        {"0 1 ESC", -1},
    };
    for (auto c : cases) {
        int64_t v = 0;
        FwRun r([&] { v = edit_date_time(10, 60, s); }, c.script);
        if (c.result == -2) {
            // 2004 is a leap year, so 29 February stands; the time 08:30:00 comes from the given
            // value, as its three parts were only confirmed.
            CalendarRecord want{2004, 2, 29, 8, 30, 0, 0};
            EXPECT_EQ(v, int64_t(to_seconds(want)));
        } else {
            EXPECT_EQ(v, c.result) << c.script;
        }
    }
    int64_t v = 0;
    FwRun r([&] { v = edit_date_time(10, 60, s); }, "1 3 1 3 2 0 0 1 ENTER ENTER ENTER");
    // Month 13 is refused. The script ends without a wait, so the message is still on the screen;
    // the 2500 ms that follow let it pass and the editor return.
    EXPECT_TRUE(r.host->shows("** INVALID TIME **")) << r.host->text_dump();
    r.keys("wait=2500");
    EXPECT_EQ(v, -1);
}

TEST(ClockEditor, Duration) {
    int64_t v = 0;
    // The eighth digit completes the last part and ends the edit without ENTER.
    FwRun r([&] { v = edit_duration(10, 60, 0); }, "9 9 2 3 5 9 5 9");
    EXPECT_EQ(v, 99 * 86400 + 23 * 3600 + 59 * 60 + 59);
    FwRun r2([&] { v = edit_duration(10, 60, 3725); }, "ENTER ENTER 0 5 ENTER");
    // 3725 s is 01:02:05. Days and hours are confirmed, the minutes become 05 and the seconds
    // stay, giving 3905.
    EXPECT_EQ(v, 3600 + 5 * 60 + 5);
    // One day is accepted as typed, but 25 hours is out of range, so the answer is -1 once the
    // message has passed.
    FwRun r3([&] { v = edit_duration(10, 60, 0); }, "0 1 2 5 ENTER ENTER wait=2500");
    EXPECT_EQ(v, -1);
}

TEST(ClockPrint, Formats) {
    FwRun r([&] {
        set_cursor(10, 60);
        // 5184000 s are 60 days. Counted from 1 January 2000, a leap year, January and February
        // take 31 + 29 = 60, which leads to 1 March.
        print_date_time(5184000u + 3 * 3600 + 4 * 60 + 5);
        set_cursor(10, 80);
        // The days are padded with a blank and the hours with a zero.
        print_duration(2 * 86400 + 3 * 3600 + 4 * 60 + 5);
        set_cursor(10, 100);
        print_time_of_day(13 * 3600 + 14 * 60 + 15);
    }, "wait=100");
    EXPECT_TRUE(r.host->shows("01/03/2000-03:04:05")) << r.host->text_dump();
    EXPECT_TRUE(r.host->shows(" 2-03:04:05")) << r.host->text_dump();
    EXPECT_TRUE(r.host->shows("13:14:15")) << r.host->text_dump();
}

}  // namespace
