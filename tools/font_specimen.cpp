// font_specimen OUT.png [SCALE]: a specimen of the four fonts. The first
// screen shows sample texts in English, German and Russian; the others show
// every code of each font, cells on alternating backgrounds so that the
// advances can be checked.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "display/draw.h"
#include "display/font.h"
#include "headless/png.h"
#include "host/lcd.h"
#include "text/language.h"

using namespace vx;

namespace {

// Static storage keeps the address handed to set_language_ref valid for the whole run; set_slot
// only changes the value behind it.
int32_t g_language = LANGUAGE_FIRST_ID;

void set_slot(int slot) {
    g_language = LANGUAGE_FIRST_ID + slot;
    set_language_ref(&g_language);
}

// UTF-8 to screen bytes: Latin-1 as it is, Cyrillic to code page 1251.
std::string screen(const char* utf8) {
    std::string out;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8); *p;) {
        uint32_t cp = *p++;
        // The lead byte gives the number of continuation bytes and the mask for its own payload
        // bits. Ä is C3 84: 3 << 6 | 4 = 0xC4, kept as it is. Г is D0 93: 0x10 << 6 | 0x13 =
        // 0x413, which becomes byte 0xC3. The two scripts share the bytes from 0xC0 up, so the
        // caller must set the matching language slot before drawing the result.
        if (cp >= 0xC0) {
            int more = cp >= 0xE0 ? 2 : 1;
            cp &= more == 2 ? 0x0F : 0x1F;
            // Stops at a byte that is no continuation, the closing zero included, so a cut-off
            // sequence cannot run past the end of the string.
            for (int i = 0; i < more && (*p & 0xC0) == 0x80; ++i) cp = (cp << 6) | (*p++ & 0x3F);
        }
        if (cp < 0x100)
            out += char(cp);
        else if (cp >= 0x410 && cp <= 0x44F)
            out += char(0xC0 + (cp - 0x410));
        else
            out += '?';
    }
    return out;
}

void clear() {
    lcd_fill_rect(0, 0, LCD_W - 1, LCD_H - 1, C_BACKGROUND, 0);
    normal_colours();
}

// Leaves font 0 selected and the cursor moved, so callers must set both again before drawing their
// own text.
void label(int x, int y, const char* text) {
    select_font(0);
    grey_colours();
    set_cursor(x, y);
    draw_string(text);
    normal_colours();
}

void samples() {
    clear();
    struct Sample {
        int slot;
        const char* text;
    };
    const Sample samples[] = {
        {LANG_EN, "MAIN MENU  Loop 0123456789 km"},
        {LANG_DE, "MESSUNG Länge Größe ÄÖÜ äöüß"},
        {LANG_RU, "ГЛАВНОЕ МЕНЮ Измерение жщыэюя"},
    };
    int y = 0;
    for (int f = 0; f < 4; ++f) {
        for (const Sample& s : samples) {
            set_slot(s.slot);
            select_font(f);
            set_cursor(0, y);
            draw_string(screen(s.text).c_str());
            y += font_height() + 1;
        }
        y += 2;
    }
    set_slot(LANG_EN);
    select_font(2);
    inverse_colours();
    set_cursor(0, y);
    draw_string(" F1 SETUP \x02 START \x1A ");
    normal_colours();
    set_cursor(160, y);
    // The literals are split because C and F are hex digits and would otherwise be read as part of
    // the escape before them.
    draw_string("R=12.5 k\x82  47\x86" "C \x80" "F \x85");
}

// Codes first..last of one set, 32 a row, each cell on its own background.
int chart(int f, int slot, int first, int last, int y) {
    set_slot(slot);
    for (int row = first; row <= last; row += 32) {
        char text[16];
        std::snprintf(text, sizeof text, "%s%02X", slot == LANG_RU ? "C" : "", row);
        label(0, y + 1, text);
        select_font(f);
        set_cursor(18, y);
        for (int code = row; code < row + 32 && code <= last; ++code) {
            g_scr.bg = (code & 1) ? C_LIGHTGREY : C_TAN;
            draw_char(uint8_t(code));
        }
        normal_colours();
        y += font_height() + 1;
    }
    return y;
}

// Returns a copy, so a page keeps its pixels when the screen is cleared for the next one.
std::vector<uint32_t> page() {
    const uint32_t* mirror = lcd_mirror();
    return std::vector<uint32_t>(mirror, mirror + LCD_W * LCD_H);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: font_specimen OUT.png [SCALE]\n");
        return 2;
    }
    int scale = argc == 3 ? std::atoi(argv[2]) : 3;
    // A scale out of range is replaced by 3, not clamped; text that is no number gives 0 from atoi
    // and ends up here too.
    if (scale < 1 || scale > 8) scale = 3;

    lcd_reset();
    for (int i = 0; i < 16; ++i)
        lcd_set_palette_entry(i, INSTRUMENT_PALETTE[i][0], INSTRUMENT_PALETTE[i][1], INSTRUMENT_PALETTE[i][2]);
    lcd_show_page(0);

    std::vector<std::vector<uint32_t>> pages;
    samples();
    pages.push_back(page());
    // Fonts 0 and 1 share a page; -1 fills the unused place and is skipped below.
    const int groups[][2] = {{0, 1}, {2, -1}, {3, -1}};
    for (const auto& g : groups) {
        clear();
        int y = 0;
        for (int f : g) {
            if (f < 0) continue;
            y = chart(f, LANG_EN, 0, 255, y);
            y = chart(f, LANG_RU, 192, 255, y) + 3;
        }
        pages.push_back(page());
    }

    const int gap = 4;
    std::vector<uint32_t> all;
    for (size_t i = 0; i < pages.size(); ++i) {
        // Grey rows go between pages only, so four pages give a height of 4 * LCD_H + 12.
        if (i) all.insert(all.end(), size_t(LCD_W) * gap, 0x404040u);
        all.insert(all.end(), pages[i].begin(), pages[i].end());
    }
    int height = int(all.size() / LCD_W);
    if (!write_png(argv[1], all.data(), LCD_W, height, scale)) {
        std::fprintf(stderr, "font_specimen: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
