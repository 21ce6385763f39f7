// A fresh surface for tests that draw texts directly: screen state, read-back
// and the language reference reset, font 2, normal colours.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "display/draw.h"
#include "display/font.h"
#include "host/lcd.h"
#include "host/readback.h"
#include "text/language.h"

class TextScreen : public ::testing::Test {
protected:
    int32_t language = vx::LANGUAGE_FIRST_ID;
    int fill = vx::C_BACKGROUND;  // colour of the cleared surface

    void SetUp() override {
        vx::lcd_reset();
        vx::screen_reset();
        vx::readback_reset();
        vx::set_language_ref(&language);
        vx::lcd_fill_rect(0, 0, vx::LCD_W - 1, vx::LCD_H - 1, fill, 0);
        vx::normal_colours();
        vx::select_font(2);
    }
    void TearDown() override { vx::set_language_ref(nullptr); }

    void slot(int s) { language = vx::LANGUAGE_FIRST_ID + s; }

    // "text@x,y " for every visible run, top to bottom.
    static std::string runs() {
        std::string s;
        for (const vx::TextRun& r : vx::readback_visible())
            s += r.text + "@" + std::to_string(r.x) + "," + std::to_string(r.y) + " ";
        return s;
    }
};
