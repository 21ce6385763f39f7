// Temperature corrections, distances along single, multi-section and loaded
// cables, and the distance lines of the bridge result screens. Single
// precision throughout, as the instrument computes.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "cable/cable.h"
#include "display/draw.h"
#include "display/font.h"
#include "params/params.h"

namespace vx {

float temperature_coefficient(bool aluminium) { return aluminium ? 0.00401f : 0.00393f; }

namespace {

// The bounds are in tenths of an Ohm/km. The lower one keeps a resistance of 0 from reaching the
// divisions by a section's resistance.
float clamp_resistance(float r) {
    if (r < 1.0f) return 1.0f;
    if (r > 30000.0f) return 30000.0f;
    return r;
}

float corrected_to_20c(float t, int32_t r, bool aluminium) {
    const float ohm = float(r) * 0.1f;
    // The 0.5 turns the callers' truncation into rounding. For copper, 1500 (150 Ohm/km) at 30 C
    // gives 150 / 1.0393 = 144.33 Ohm/km, so 1443.8 is returned and 1443 is stored.
    return clamp_resistance(ohm / (1.0f + temperature_coefficient(aluminium) * (t - 20.0f)) * 10.0f + 0.5f);
}

}  // namespace

float to_20c(int32_t r, int32_t t, bool aluminium) { return corrected_to_20c(float(t) * 0.1f, r, aluminium); }

// The integer division drops the tenths before the correction: 257 counts as 25 degrees, not 25.7.
float to_20c_whole(int32_t r, int32_t t, bool aluminium) { return corrected_to_20c(float(t / 10), r, aluminium); }

float from_20c(int32_t r20, int32_t t, bool aluminium) {
    const float deg = float(t) * 0.1f, ohm = float(r20) * 0.1f;
    return clamp_resistance(ohm * (1.0f + temperature_coefficient(aluminium) * (deg - 20.0f)) * 10.0f + 0.5f);
}

float strap_resistance(int mode_code, float rl, float ra, float rb, int faulty_wire) {
    if (mode_code == 16 || mode_code == 120) return faulty_wire ? rb : ra;
    // The test must come before the halving: half of the no-value number is 5e19, which would pass
    // as a real resistance.
    return has_value(rl) ? rl * 0.5f : CABLE_NO_VALUE;
}

// ---- multi-section cable ---------------------------------------------------------

namespace {

// A section's wire resistance at the temperature, Ohm/km (the +0.05 of the
// correction stays in).
float section_ohm_per_km(const CableSection& s, int32_t t) {
    return from_20c(int32_t(s.r20), t, s.material == 1) * 0.1f;
}

// The index is compared first, so the entry after the tenth is never read. An entry of length 0
// ends the table.
bool last_in_walk(const CableSection* table, int i) { return i == CABLE_SECTIONS - 1 || table[i + 1].length == 0; }

}  // namespace

int section_of(const CableSection* table, float x, int32_t t) {
    if (!table) return 1;
    for (int i = 0; i < CABLE_SECTIONS; ++i) {
        // The last section takes whatever resistance remains, so a value beyond the cable's end
        // still gets that section's number. A value exactly on a joint leaves 0, which is not
        // negative, and so counts to the next section.
        if (last_in_walk(table, i)) return i + 1;
        x -= float(table[i].length) * section_ohm_per_km(table[i], t) * 0.001f;
        if (x < 0.0f) return i + 1;
    }
    return CABLE_SECTIONS;
}

float section_distance(const CableSection* table, float x, int32_t t) {
    if (!table || !has_value(x)) return CABLE_NO_VALUE;
    float length_passed = 0.0f, resistance_passed = 0.0f;
    for (int i = 0; i < CABLE_SECTIONS; ++i) {
        const float r = section_ohm_per_km(table[i], t);  // never below 0.1: the correction clamps
        const float section = float(table[i].length) * r * 0.001f;
        // This must stop in the same section as section_of, because both results are shown
        // together. With 1000 m at 100 Ohm/km followed by a last section at 50 Ohm/km, 110 Ohm
        // leaves 10 Ohm for the second: 10 / 50 x 1000 + 1000 = 1200 m. The last section has no
        // end check, so larger values are extrapolated at its resistance.
        if (last_in_walk(table, i) || x - resistance_passed - section < 0.0f)
            return (x - resistance_passed) / r * 1000.0f + length_passed;
        length_passed += float(table[i].length);
        resistance_passed += section;
    }
    return CABLE_NO_VALUE;  // not reached: the walk stops in section 10
}

// ---- loaded cable -----------------------------------------------------------------

float coil_section_resistance(float rs, int coils, float rc) {
    if (!has_value(rs)) return CABLE_NO_VALUE;
    if (coils <= 0) return 0.0f;  // no coils: a plain cable
    // The coils' own resistance is taken off and the wire's remainder shared among them: 100 Ohm
    // with 4 coils of 5 Ohm leaves 20 Ohm a section. If the coils alone exceed rs the result is
    // negative, which model_lines reports as overlength.
    return (rs - float(coils) * rc) / float(coils);
}

// The cable is taken as half a coil section, then each coil followed by a full one. With s 20, rc
// 5, 4 coils and r 0.1, x = 50 first leaves 40 Ohm at 100 m. The first coil and section leave 15
// Ohm at 300 m, the second would leave -10, so the answer is section 2 at 10 / 0.1 + 300 = 400 m.
CoilPosition locate_on_loaded_cable(float x, float s, int coils, float rc, float r) {
    // Written as a negated comparison, the test on r refuses zero and also NaN before anything is
    // divided by it.
    if (!has_value(x) || !has_value(s) || s < 0.0f || !(r > 0.0f)) return {0, CABLE_NO_VALUE};
    if (coils <= 0 || s / 2.0f > x) return {0, x / r};
    float rest = x - s / 2.0f;
    float d = (s / 2.0f) / r;
    for (int j = 1; j <= coils; ++j) {
        rest = rest - rc - s;
        // Adding back s but not rc leaves the wire resistance past the coil, since a coil adds
        // resistance but no length.
        if (rest < 0.0f) return {j, (rest + s) / r + d};
        d = d + s / r;
    }
    return {coils + 1, rest / r + d};
}

// ---- formats -----------------------------------------------------------------------

void engineering_format(char* out, int size, double v, int width, int precision, char sign) {
    if (!out || size < 1) return;
    static const double DIVISORS[9] = {1e-12, 1e-9, 1e-6, 1e-3, 1.0, 1e3, 1e6, 1e9, 1e12};
    static const char PREFIXES[10] = "pnum kMGT";
    const double a = std::fabs(v);
    if (v != 0.0 && (a < 1e-12 || a > 1e15)) {
        std::snprintf(out, size_t(size), "%*.*e", width, precision, v);
        return;
    }
    // The largest divisor not above the magnitude wins. For 1234 that is 1e3, so the digits are
    // "1.234" and the prefix is "k". Zero matches none and stays in row 0, which is why its prefix
    // is left out below.
    int row = 0;
    for (int i = 0; i < 9; ++i)
        if (DIVISORS[i] <= a) row = i;
    char digits[64];
    std::snprintf(digits, sizeof digits, "%.*f", precision, a / DIVISORS[row]);
    const size_t keep = width + 1 < 0 ? 0 : size_t(width + 1);
    // Digits are cut, not rounded, and the decimal point counts as one of them: at width 4,
    // "250.590" becomes "250.5". A point left at the end is dropped as well, so at width 3
    // "123.456" ends as "123".
    if (std::strlen(digits) > keep) digits[keep] = 0;
    const size_t n = std::strlen(digits);
    if (n > 0 && digits[n - 1] == '.') digits[n - 1] = 0;
    char lead[2] = {v < 0.0 ? '-' : sign, 0};
    char prefix[2] = {v != 0.0 ? PREFIXES[row] : '\0', 0};
    std::snprintf(out, size_t(size), "%s%s%s", lead, digits, prefix);
}

namespace {

// The engineering format of width 4 and precision 3 with the unit "m".
void draw_engineering_metres(float metres) {
    char t[48];
    engineering_format(t, sizeof t, metres, 4, 3, 0);
    draw_string(t);
    draw_string("m");
}

}  // namespace

void format_distance(float d) {
    // The engineering format is used only below 1000 because it would go over to kilometres there;
    // 1500 is to read as whole metres.
    if (d >= 100.0f && d < 1000.0f) {
        draw_engineering_metres(d);
        return;
    }
    draw_formatted(d >= 1000.0f ? "%5.0f m   " : "%5.1f m   ", double(d));
}

void draw_no_value_mark() {
    hline(g_scr.cursor_x + 5, g_scr.cursor_y + 5, 15, C_BLACK);
    // The line covers 5 to 20 pixels from the cursor, so moving on by 25 keeps a gap before
    // following text.
    set_cursor(g_scr.cursor_x + 25, g_scr.cursor_y);
}

// ---- the distance block ----------------------------------------------------------

DistanceBlock empty_distance_block() {
    DistanceBlock b{};
    // Zero would count as a measured value here; a length of 0, for example, would send
    // draw_distance_block down its known-length path.
    b.rl = b.rx = b.ra = b.rb = b.k = b.cab = b.cae = b.cbe = b.k4 = b.length = b.va_e = b.vb_e = CABLE_NO_VALUE;
    return b;
}

namespace {

// The label ends 3 pixels, an equals sign and 2 pixels left of x; the value
// follows from x.
void label_equals(int32_t x, int32_t y, TextId label) {
    // The equals sign ends 2 pixels left of x, the place where draw_limit_mark clears and draws
    // its own sign.
    const int32_t equals_x = x - 2 - string_width("=");
    set_cursor(equals_x - 3 - text_width(label), y);
    draw_text(label);
    set_cursor(equals_x, y);
    draw_string("=");
    set_cursor(x, y);
}

void distance_or_mark(int32_t x, int32_t y, TextId label, float d) {
    label_equals(x, y, label);
    if (has_value(d))
        format_distance(d);
    else
        draw_no_value_mark();
}

// A whole number of metres: "%.0f" and, 2 pixels further, "m".
void whole_metres(int32_t x, int32_t y, TextId label, float d) {
    label_equals(x, y, label);
    if (!has_value(d)) {
        draw_no_value_mark();
        return;
    }
    draw_formatted("%.0f", double(d));
    set_cursor(g_scr.cursor_x + 2, y);
    draw_string("m");
}

// The wire resistance per metre of the applied cable, 0 when unset.
float ohm_per_metre() {
    const ParamRecord* r = param_record(CABLERESISTANCETXT);
    const int32_t v = r ? fixed_value(*r) : CABLE_UNSET;
    // The setting is in tenths of an Ohm/km, so 1500 becomes 0.15 Ohm/m. The unset value is
    // negative and falls out with the same test; callers must check for 0 before dividing.
    return v > 0 ? float(v) * 0.0001f : 0.0f;
}

int32_t cable_temperature() {
    const ParamRecord* r = param_record(CABLETEMPERATURETXT);
    return r ? fixed_value(*r) : CABLE_UNSET;
}

void cable_line(int mode) {
    set_cursor(120, 143);
    draw_text(CABLETXT);
    draw_string(":");
    set_cursor(100, 155);
    if (mode == CABLE_MULTI) {
        draw_text(MSCABLETXT);
    } else if (mode == CABLE_LOADED) {
        draw_text(LDCABLETXT);
    } else {
        char summary[32];
        cable_summary_text(CABLE_SINGLE, summary, sizeof summary);
        draw_string(summary);
    }
}

// "DTS (S2) =" on its own line, or "DTS/S2=" when the lines are packed.
void section_label(int32_t x, int32_t y, TextId label, int section, bool packed) {
    set_cursor(x, y);
    draw_text(label);
    if (packed)
        draw_formatted("/S%d=", section);
    else
        draw_formatted(" (S%d) =", section);
}

struct Located {
    int section;  // as shown
    float distance;
    bool overlength;
};

// The section or coil-section lines of a multi-section or loaded cable.
void model_lines(const DistanceBlock& b, float rs, bool loaded) {
    fill_rect(105, 155, 100, 12, C_BACKGROUND);
    set_cursor(120, 155);
    draw_text(loaded ? LDCABLETXT : MSCABLETXT);
    const int32_t t = cable_temperature();
    const float r = ohm_per_metre();
    const int coils = handed_coils();
    const float rc = handed_coil_resistance();
    // The coil section follows from rs, the resistance of the whole wire, and then serves to
    // locate both rs and the fault.
    const float s = loaded ? coil_section_resistance(rs, coils, rc) : 0.0f;
    auto locate = [&](float x) -> Located {
        if (loaded) {
            // Overlength has to be caught here, because locate_on_loaded_cable answers a negative
            // s with a plain no-value distance and the text would be lost.
            if (has_value(s) && s < 0.0f) return {0, CABLE_NO_VALUE, true};
            const CoilPosition p = locate_on_loaded_cable(x, s, coils, rc, r);
            // Coil sections count from 0 but are shown from 1, like the numbers section_of gives.
            return {p.section + 1, p.distance, false};
        }
        return {section_of(b.sections, x, t), section_distance(b.sections, x, t), false};
    };
    // With a source voltage present, each value shares the row of its label; otherwise it goes on
    // a row of its own below.
    const bool packed = has_value(b.va_e) || has_value(b.vb_e);
    struct Line {
        TextId label;
        float x;
        int32_t label_y, value_y;
    };
    const Line lines[2] = {
        {DTSTXT, rs, 179, packed ? 179 : 191},
        {DTFTXT, b.rx, packed ? 191 : 202, packed ? 191 : 214},
    };
    for (const Line& line : lines) {
        // Leaving the loop is enough because the fault line is the last one.
        if (line.label == DTFTXT && !has_value(b.rx)) break;
        const Located at = has_value(line.x) ? locate(line.x) : Located{1, CABLE_NO_VALUE, false};
        if (at.overlength) {
            label_equals(125, line.label_y, line.label);
            draw_text(OVERLENGTHTXT);
            continue;
        }
        if (packed) {
            section_label(105, line.label_y, line.label, at.section, true);
        } else {
            section_label(110, line.label_y, line.label, at.section, false);
            set_cursor(150, line.value_y);
        }
        // At 1 Ohm or less to the fault the distance is replaced by the mark, though the section
        // number is still drawn.
        const bool mark = !has_value(at.distance) || (line.label == DTFTXT && b.rx <= 1.0f);
        if (mark)
            draw_no_value_mark();
        else
            draw_engineering_metres(at.distance);
    }
}

}  // namespace

// A known length takes precedence: distances are then shares of it, and the cable's resistance and
// capacitance are not used. Without one, they come from the measured resistance or capacitance
// divided by the cable's value per metre.
void draw_distance_block(const DistanceBlock& b) {
    const bool with_rx = has_value(b.rx);
    if (has_value(b.length)) {
        const float L = b.length;
        label_equals(165, 143, LENGTHTXT);
        set_cursor(125, 155);
        draw_formatted("%5.0f", double(L));
        set_cursor(g_scr.cursor_x + 2, 155);
        draw_string("m");
        if (b.kind == 1) {
            // The length is capped at the largest 16-bit value, and compared as a float first so
            // that a huge one is never converted to an integer.
            param_set_value(CABLELENGTHTXT, uint32_t(L >= 32767.0f ? 32767 : int32_t(L)));
            param_validate_id(CABLELENGTHTXT);
            if (with_rx && has_value(b.k)) {
                whole_metres(150, 203, DTFTXT, L * b.k);
                // The absolute value keeps the remainder positive if the ratio exceeds 1. For 1000
                // m and a ratio of 0.25 the lines read 250 and 750.
                whole_metres(150, 215, DFSTXT, std::fabs(L - L * b.k));
            }
        } else if (b.kind == 4 && b.show && has_value(b.k4)) {
            whole_metres(150, 191, DTFTXT, L * b.k4);
            whole_metres(150, 203, DFSTXT, std::fabs(L - L * b.k4));
        }
        return;
    }
    if (b.kind != 1 && b.kind != 2 && b.kind != 4) return;
    // Result formats below 2 are treated as a single cable whatever cable mode they carry.
    const int mode = b.format >= 2 ? b.cable_mode : CABLE_SINGLE;
    cable_line(b.kind == 1 ? mode : CABLE_SINGLE);

    if (b.kind == 1) {
        label_equals(150, 167, TEMPTXT);
        const int32_t t = cable_temperature();
        if (t != CABLE_UNSET) {
            draw_formatted("%5.1f", double(float(t) * 0.1f));
            draw_text(FOKCTXT);
        }
        // A panel that had to show Rl as a limit shows no distances.
        if (!b.show) return;
        const float rs = strap_resistance(b.mode_code, b.rl, b.ra, b.rb, b.faulty_wire);
        if (mode == CABLE_MULTI || mode == CABLE_LOADED) {
            model_lines(b, rs, mode == CABLE_LOADED);
            return;
        }
        const float r = ohm_per_metre();
        const float dts = has_value(rs) && r > 0.0f ? rs / r : CABLE_NO_VALUE;
        // The three lines start 12 pixels higher when a source voltage is present, by the same
        // test as in model_lines.
        const int32_t y0 = has_value(b.va_e) || has_value(b.vb_e) ? 179 : 191;
        distance_or_mark(150, y0, DTSTXT, dts);
        if (with_rx) {
            // Both factors need the check: the no-value number times a ratio of 0.25 is 2.5e19,
            // which would be drawn as a distance.
            const bool known = has_value(dts) && has_value(b.k);
            const float dtf = known ? dts * b.k : CABLE_NO_VALUE;
            distance_or_mark(150, y0 + 12, DTFTXT, dtf);
            distance_or_mark(150, y0 + 24, DFSTXT, known ? dts - dtf : CABLE_NO_VALUE);
        }
        return;
    }
    if (!b.show) return;
    const ParamRecord* cm = param_record(b.kind == 2 ? CABLECAPACITANCETXT : CABLECAPACITANCEGNDTXT);
    const int32_t per_km = cm ? fixed_value(*cm) : CABLE_UNSET;
    // The setting is in tenths of a nF/km: 450 is 45 nF/km or 4.5e-11 F/m, so a measured 45 nF
    // gives 1000 m.
    const float per_metre = per_km > 0 ? float(per_km) * 1e-13f : 0.0f;
    if (b.kind == 2) {
        if (!has_value(b.cab)) return;
        label_equals(150, 191, DTSTXT);
        if (per_metre > 0.0f)
            draw_engineering_metres(b.cab / per_metre);
        else
            draw_no_value_mark();
        return;
    }
    // Interruption: the intact wire's capacitance to ground gives the length.
    const float c = b.faulty_wire ? b.cae : b.cbe;
    const float d = has_value(c) && per_metre > 0.0f ? c / per_metre : CABLE_NO_VALUE;
    // The ratio scales the whole length down to the break: 1000 m with 0.4 puts it at 400 m.
    // Without a ratio the total length is still shown and only this line gets the mark.
    const float dtf = has_value(d) && has_value(b.k4) ? d * b.k4 : CABLE_NO_VALUE;
    const struct {
        TextId label;
        int32_t y;
        float metres;
    } lines[2] = {{DTSTXT, 191, d}, {DTFTXT, 203, dtf}};
    for (const auto& line : lines) {
        label_equals(150, line.y, line.label);
        if (has_value(line.metres))
            draw_formatted("%5.0f m", double(line.metres));
        else
            draw_no_value_mark();
    }
}

}  // namespace vx
