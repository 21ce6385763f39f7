// What the VF measuring screens show, read back from the screen of a headless
// host: values in the unit they are in, softkeys that edit only what is on
// the screen, and texts that stay on the screen and clear of each other in
// English, German and Russian.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "display/draw.h"
#include "display/font.h"
#include "display/softkeys.h"
#include "headless/headless.h"
#include "params/params.h"
#include "text/texts.h"

using namespace vx;

namespace {

// SINGLE END MANUAL MODES item n: 0 TRANSMITTER, 4 SINGLE-ENDED LOSS,
// 6 RETURN LOSS, 7 IMPEDANCE, 8 SPECTRUM, 10 WIDEBAND NOISE, 11 IMPULSE
// NOISE, 13 ECHO, 14 TELEPHONE SIMULATOR.
std::string single_end(int n) {
    std::string s = "ENTER wait=500";
    for (int i = 0; i < n; ++i) s += " DOWN";
    return s + " ENTER wait=1000";
}

// END TO END item n, Rx: 1 GROUP DELAY, 2 JITTER & FREQ, 3 EVENT COUNTER.
std::string end_to_end(int n) {
    std::string s = "DOWN ENTER wait=500";
    for (int i = 0; i < n; ++i) s += " DOWN";
    return s + " F6 wait=1000";
}

struct Screen {
    std::unique_ptr<HeadlessHost> host;

    explicit Screen(const std::string& script, const std::string& locale = "en") {
        HeadlessOptions options;
        options.locale = locale;
        options.clock = {2026, 12, 15, 10, 20, 30};
        host = std::make_unique<HeadlessHost>(options);
        host->start();
        keys("POWER wait=4000 " + script);
    }
    void keys(const std::string& script) {
        std::string error;
        ASSERT_TRUE(host->keys(script, &error)) << error;
        host->advance(500);
    }
    std::vector<TextRun> runs() const { return host->text(); }
    const TextRun* at(int x, int y) const {
        static TextRun found;
        for (const TextRun& t : host->text())
            if (t.x == x && t.y == y) return &(found = t);
        return nullptr;
    }
    std::string text_at(int x, int y) const {
        const TextRun* t = at(x, y);
        return t ? t->text : "";
    }
    // The softkey label of box n, or "".
    std::string softkey(int n) const {
        for (const TextRun& t : host->text())
            if (t.y == SOFTKEY_Y + 1 && t.x >= softkey_x(n) - 2 && t.x < softkey_x(n) + SOFTKEY_W) return t.text;
        return "";
    }
    const TextRun* inverted() const {
        static TextRun found;
        for (const TextRun& t : host->text())
            if (t.inverted && t.y > 8 && t.y < SOFTKEY_Y) return &(found = t);
        return nullptr;
    }
    std::string dump() const { return host->text_dump(); }
};

// The first fault among the visible texts below the status line: a run
// outside the screen, two runs whose boxes overlap, a softkey label outside
// its box. "" when there is none.
std::string layout_fault(const Screen& s) {
    const std::vector<TextRun> runs = s.runs();
    auto name = [](const TextRun& t) {
        return "\"" + t.text + "\" at (" + std::to_string(t.x) + ", " + std::to_string(t.y) + ")";
    };
    for (size_t i = 0; i < runs.size(); ++i) {
        const TextRun& a = runs[i];
        if (a.y < 9) continue;
        if (a.x < 0 || a.x + a.width > SCREEN_W) return name(a) + " leaves the screen";
        if (a.y == SOFTKEY_Y + 1) {
            const int box = (a.x - 2) / 53 + 1;
            if (a.x < softkey_x(box) || a.x + a.width > softkey_x(box) + SOFTKEY_W)
                return name(a) + " leaves its softkey box";
        }
        for (size_t j = i + 1; j < runs.size(); ++j) {
            const TextRun& b = runs[j];
            if (b.y < 9) continue;
            const bool apart = a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y ||
                               b.y + b.height <= a.y;
            if (!apart) return name(a) + " overlaps " + name(b);
        }
    }
    return "";
}

const char* const LOCALES[] = {"en", "de", "ru"};

// ---- values in their unit ------------------------------------------------------------------

TEST(VfReadouts, ImpedanceLabelsReadInOhm) {
    struct Case {
        const char* script;
        std::vector<std::string> labels;  // top down
    } cases[] = {
        // 600 Ohm, SWEEP over 4 kHz: 20 Ohm a pixel, a label every 200 Ohm.
        {"F6 wait=500 F5 wait=500 UP UP UP ENTER wait=500 START wait=20000 START",
         {"2000", "1800", "1600", "1400", "1200", "1000", " 800", " 600", " 400", " 200"}},
        // The wideband impedances: 6 Ohm a pixel, a label every 150 Ohm.
        {"F6 wait=500 START wait=20000 START", {" 600", " 450", " 300", " 150"}},
    };
    for (const Case& c : cases) {
        Screen s(single_end(7) + " " + c.script);
        SCOPED_TRACE(c.script);
        std::vector<std::string> labels;
        for (const TextRun& t : s.runs())
            if (t.x == 13 && t.y > 20 && t.y < 140) labels.push_back(t.text);
        ASSERT_GE(labels.size(), c.labels.size()) << s.dump();
        for (size_t i = 0; i < c.labels.size(); ++i) EXPECT_EQ(labels[i], c.labels[i]) << s.dump();
    }
}

TEST(VfReadouts, ImpulseCountsAreWholeNumbersWithoutUnit) {
    Screen s(single_end(11) + " F5 wait=300 DOWN DOWN DOWN DOWN DOWN DOWN ENTER wait=300 START wait=310000");
    EXPECT_FALSE(s.host->shows("dBm")) << s.dump();  // the cursor read-out
    EXPECT_EQ(s.text_at(165, 158), "      0 ") << s.dump();
    s.keys("F2");
    ASSERT_TRUE(s.host->shows("Imp noise")) << s.dump();
    EXPECT_EQ(s.text_at(80, 26), "      0 ") << s.dump();
    EXPECT_FALSE(s.host->shows("dBm"));
}

TEST(VfReadouts, GroupDelayListShowsTheDelays) {
    Screen s(end_to_end(1) + " START wait=3000 START wait=300 F2");
    ASSERT_TRUE(s.host->shows("Group delay")) << s.dump();
    EXPECT_EQ(s.text_at(80, 26), "  0.000 ms") << s.dump();
    EXPECT_EQ(s.text_at(80, 37), "  0.000 ms");
}

TEST(VfReadouts, WidebandNoiseShowsImpedAndOneUnit) {
    Screen s(single_end(10) + " START wait=3000");
    EXPECT_EQ(s.text_at(85, 190), "600 Ohm") << s.dump();
    const TextRun* label = s.at(37, 190);
    ASSERT_TRUE(label) << s.dump();
    EXPECT_EQ(label->text, "IMPED:");
    EXPECT_EQ(s.text_at(165, 158), "  -80.0 dBm") << s.dump();
    EXPECT_FALSE(s.host->shows("dBm0p"));
    s.keys("START wait=300 F2");
    ASSERT_TRUE(s.host->shows("Noise [dBm]")) << s.dump();
    EXPECT_TRUE(s.host->shows("  -80.0 dBm"));
    EXPECT_FALSE(s.host->shows("dBm0p"));
}

TEST(VfReadouts, SingleEndedLossSweepsALossOverTheWholeGrid) {
    Screen s(single_end(4) + " START wait=20000 START wait=300 F2");
    ASSERT_TRUE(s.host->shows("Loss [dB]")) << s.dump();
    // 60 points: three full pages, then the last six.
    for (int page = 0; page < 4; ++page) {
        const int rows = page < 3 ? 18 : 6;
        for (int r = 0; r < rows; ++r) {
            const std::string v = s.text_at(80, 26 + 11 * r);
            SCOPED_TRACE(std::to_string(page) + "/" + std::to_string(r) + " " + v);
            ASSERT_GE(v.size(), 10u) << s.dump();
            EXPECT_EQ(v.substr(v.size() - 3), " dB");
            const double loss = std::atof(v.c_str());
            EXPECT_GT(loss, 50.0);  // a loss, not a level in dBm
            EXPECT_LT(loss, 110.0);
        }
        s.keys("F6");
    }
}

TEST(VfReadouts, VfCircuitAutomaticTestRunsInTheVoiceBand) {
    // MASTER, the VF circuit system ITU-T M.1020 with LOSS and NOISE.
    Screen s("DOWN DOWN DOWN DOWN DOWN ENTER wait=800 DOWN DOWN DOWN DOWN DOWN DOWN DOWN ENTER wait=800 DOWN "
             "ENTER wait=800 ENTER wait=800 DOWN ENTER DOWN ENTER F2 wait=5000");
    ASSERT_TRUE(s.host->shows("ITU-T M.1020")) << s.dump();
    EXPECT_FALSE(s.host->shows("LINE RATE")) << s.dump();
    EXPECT_FALSE(s.host->shows("kbit/s"));
    s.keys("F2");
    ASSERT_EQ(s.text_at(145, 9), "LOSS") << s.dump();
    std::vector<std::string> x;
    for (const TextRun& t : s.runs())
        if (t.y == 134 && t.x > 10) x.push_back(t.text);
    EXPECT_EQ(x, (std::vector<std::string>{"0.200", "kHz", "3.600"})) << s.dump();
    s.keys("ESC");
    EXPECT_EQ(s.text_at(143, 9), "NOISE") << s.dump();
    EXPECT_TRUE(s.host->shows("kHz"));
}

TEST(VfReadouts, BarMeterLabelsUseTheSmallFont) {
    Screen s(single_end(6));
    int labels = 0;
    for (const TextRun& t : s.runs())
        if (t.y == 64 && t.text != "") {  // 16 rows above the bar at y 80
            EXPECT_EQ(t.font, 1) << t.text;
            ++labels;
        }
    EXPECT_EQ(labels, 6) << s.dump();
    EXPECT_EQ(s.text_at(6, 64), "50") << s.dump();
}

// ---- softkeys edit what is shown ------------------------------------------------------------

TEST(VfSoftkeys, FrequencyDigitMarkStandsUnderTheDigitThatChanges) {
    Screen s(single_end(0) + " F5 UP");
    const TextRun* value = s.at(160, 156);
    ASSERT_TRUE(value) << s.dump();
    ASSERT_EQ(value->text, "  1001.000");  // UP added 1 kHz: digit position 3
    select_font(2);
    const int from = 160 + string_width("  100"), to = 160 + string_width("  1001");
    int marked = 0;
    for (int x = 0; x < SCREEN_W; ++x) {
        // Under the value, above the LEVEL row.
        if (s.host->pixel(x, 156 + value->height) != C_RED) continue;
        EXPECT_GE(x, from);
        EXPECT_LT(x, to);
        ++marked;
    }
    EXPECT_GT(marked, 0);
    for (int y = 168; y < 180; ++y)
        for (int x = 150; x < 240; ++x) EXPECT_NE(s.host->pixel(x, y), C_RED) << x << "," << y;
}

TEST(VfSoftkeys, FreqOnlyWhereItsValueIsShown) {
    // ECHO measures at one frequency: it is shown, and its editor opens there.
    Screen echo(single_end(13));
    EXPECT_EQ(echo.softkey(5), "FREQ") << echo.dump();
    EXPECT_EQ(echo.text_at(210, 190), "  1000.000") << echo.dump();
    echo.keys("F5 F5");
    const TextRun* editing = echo.inverted();
    ASSERT_TRUE(editing) << echo.dump();
    EXPECT_EQ(editing->y, 190);
    EXPECT_EQ(editing->text, "FREQ:");
    // ECHO measures at its frequency whatever VF mode another screen left.
    Screen after_spectrum(single_end(8) + " POWER wait=1000 POWER wait=4000 " + single_end(13));
    ASSERT_TRUE(after_spectrum.host->shows("ECHO")) << after_spectrum.dump();
    EXPECT_EQ(after_spectrum.softkey(5), "FREQ") << after_spectrum.dump();
    // JITTER & FREQ shows the received frequency, which no setting changes.
    Screen jitter(end_to_end(2));
    ASSERT_TRUE(jitter.host->shows("JITTER & FREQ")) << jitter.dump();
    for (int n = 1; n <= 6; ++n) EXPECT_NE(jitter.softkey(n), "FREQ") << jitter.dump();
}

TEST(VfSoftkeys, MultitoneTransmitterShowsItsToneCountAndFixedLevel) {
    Screen s(single_end(0) + " F6");
    ASSERT_TRUE(s.host->shows("TRANSMITTER MTTS")) << s.dump();
    EXPECT_TRUE(s.host->shows("30 TONE TEST SIGNAL")) << s.dump();  // range 0.3 MHz: 30 points
    EXPECT_EQ(s.text_at(160, 168), "-12.0 dBm/freq");
    EXPECT_EQ(s.softkey(1), "") << s.dump();  // the level is fixed: no LEVEL
    s.keys("F1");
    EXPECT_EQ(s.inverted(), nullptr) << s.dump();
}

TEST(VfSoftkeys, SingleEndedLossOffersNoSettingThatIsUndone) {
    Screen s(single_end(4));
    ASSERT_TRUE(s.host->shows("SINGLE-ENDED LOSS")) << s.dump();
    EXPECT_EQ(s.text_at(85, 190), "135 Ohm") << s.dump();
    for (int n = 1; n <= 6; ++n) {
        EXPECT_NE(s.softkey(n), "1 FREQ") << s.dump();
        EXPECT_NE(s.softkey(n), "IMPED") << s.dump();
    }
    EXPECT_EQ(s.softkey(5), "RANGE");
}

TEST(VfSoftkeys, TemplateReferenceShowsItsName) {
    Screen s(single_end(8) + " F1 DOWN ENTER wait=800 DOWN DOWN DOWN ENTER ENTER wait=800");
    ASSERT_EQ(param_value(REFRESTXT), 1u) << s.dump();
    EXPECT_EQ(param_access_of(REFNAMETXT), ACCESS_READONLY);
    const ParamRecord* name = param_record(REFNAMETXT);
    ASSERT_TRUE(name && name->data);
    EXPECT_NE(static_cast<const char*>(name->data)[0], 0);  // the picked system's name
}

TEST(VfSoftkeys, GainEditorLeavesTheModeValue) {
    for (const char* locale : LOCALES) {
        Screen s(single_end(8) + " F3", locale);
        SCOPED_TRACE(locale);
        // The option list pops up above the row; the MODE value stays uncovered.
        ASSERT_TRUE(s.inverted()) << s.dump();
        const TextRun* mode = s.at(50, 202);
        ASSERT_TRUE(mode) << s.dump();
        for (const TextRun& t : s.runs()) {
            if (t.y != 202 || !t.inverted) continue;
            EXPECT_GT(t.x, mode->x + mode->width) << t.text;
        }
    }
}

// ---- layout ------------------------------------------------------------------------------------

TEST(VfLayout, SpectrumMaskNameAndPromptBothStay) {
    Screen s(single_end(8) + " F2 wait=300 DOWN ENTER wait=300");
    EXPECT_EQ(s.text_at(110, 154), "ADSL") << s.dump();
    EXPECT_TRUE(s.host->shows("PRESS START"));
    s.keys("START wait=3000 START");
    EXPECT_EQ(s.text_at(110, 154), "ADSL") << s.dump();
    EXPECT_TRUE(s.host->shows("PRESS START"));
    EXPECT_EQ(layout_fault(s), "");
}

TEST(VfLayout, NarrowLabelBandsKeepTheirLabelsOnTheScreen) {
    // SPECTRUM and ECHO put the plot at x 19: the labels move right of x 0,
    // the dash of "-100" included.
    struct Case {
        int item;
        const char* label;  // a label below -99
    } cases[] = {{8, "100"}, {13, nullptr}};
    for (const Case& c : cases) {
        Screen s(single_end(c.item) + " START wait=3000 START");
        SCOPED_TRACE(c.item);
        int seen = 0;
        for (const TextRun& t : s.runs()) {
            if (t.y < 20 || t.y > 150 || t.x > 18 || t.text.find('d') != std::string::npos) continue;  // not the unit
            EXPECT_EQ(t.x, 3) << t.text;
            ++seen;
            if (c.label && t.text == c.label) {
                for (int x = 0; x < 3; ++x) EXPECT_EQ(s.host->pixel(x, t.y + 4), C_BLACK) << x;
            }
        }
        EXPECT_GE(seen, 7) << s.dump();
        EXPECT_EQ(layout_fault(s), "");
    }
}

TEST(VfLayout, GroupDelayViewToggleFitsItsSoftkey) {
    for (const char* locale : LOCALES) {
        Screen s(end_to_end(1) + " START wait=3000 START", locale);
        SCOPED_TRACE(locale);
        EXPECT_EQ(layout_fault(s), "") << s.dump();
        s.keys("F3");
        EXPECT_EQ(layout_fault(s), "") << s.dump();
    }
}

TEST(VfLayout, DialParametersShareOneValueColumn) {
    for (const char* locale : LOCALES) {
        Screen s(single_end(14) + " F6", locale);
        SCOPED_TRACE(locale);
        const TextRun* high = nullptr;
        const TextRun* low = nullptr;
        std::vector<TextRun> runs = s.runs();
        for (const TextRun& t : runs) {
            if (t.x >= 170 && t.x < 200 && t.y == 35) high = &t;
            if (t.x >= 170 && t.x < 200 && t.y == 46) low = &t;
        }
        ASSERT_TRUE(high && low) << s.dump();
        EXPECT_EQ(high->x + high->width, low->x + low->width) << s.dump();
        EXPECT_EQ(layout_fault(s), "") << s.dump();
    }
}

TEST(VfLayout, MeasuringScreensFitInEveryLanguage) {
    struct Case {
        const char* name;
        std::string script;
    } cases[] = {
        {"SPECTRUM", single_end(8)},
        {"SPECTRUM result", single_end(8) + " START wait=3000 START"},
        {"LOSS / NEXT", single_end(3)},
        {"SELECTIVE RECEIVER result", single_end(1) + " START wait=2000 START"},
        {"WIDEBAND NOISE", single_end(10) + " START wait=3000"},
        {"TRANSMITTER MTTS", single_end(0) + " F6"},
        {"ECHO", single_end(13) + " START wait=3000 START"},
    };
    for (const Case& c : cases)
        for (const char* locale : LOCALES) {
            Screen s(c.script, locale);
            EXPECT_EQ(layout_fault(s), "") << c.name << " " << locale << "\n" << s.dump();
        }
}

}  // namespace
