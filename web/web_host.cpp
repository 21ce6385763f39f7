// vornax in a web page: the third host. The firmware runs on the browser's
// main thread; its pump waits in wait_and_dispatch(), which suspends the
// WebAssembly stack (Asyncify) until the page queues an event or a timer is
// due, so an idle page costs the browser next to nothing. Time is real: the
// tick timer every 50 ms and the seconds timer every second, from
// performance.now(), as in the window.
#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/key_script.h"
#include "host/keyring.h"
#include "host/lcd.h"
#include "host/local_time.h"
#include "host/movie.h"
#include "host/panel.h"
#include "host/platform.h"
#include "host/pump.h"
#include "menu/power.h"

// The page's side (web/page.js): a queue of events, a wait that ends at the
// first event or after a time, the canvas, the lamps and the dialogs.
EM_ASYNC_JS(void, js_wait, (double ms), { await Module.vx.wait(ms); });
EM_JS(int, js_next_event, (int* arg), {
    const e = Module.vx.take();
    if (!e) return 0;
    HEAP32[arg >> 2] = e.arg;
    return e.type;
});
EM_JS(void, js_paint, (const uint32_t* mirror, int x1, int y1, int x2, int y2, int dark),
      { Module.vx.paint(HEAPU32, mirror >> 2, x1, y1, x2, y2, dark); });
EM_JS(void, js_lamp, (int lamp, int state), { Module.vx.lamp(lamp, state); });
EM_JS(void, js_copy, (), { Module.vx.copy(); });
EM_JS(void, js_message, (const char* text, const char* caption),
      { Module.vx.message(UTF8ToString(text), UTF8ToString(caption)); });
EM_JS(int, js_confirm, (const char* text, const char* caption),
      { return Module.vx.confirm(UTF8ToString(text), UTF8ToString(caption)) ? 1 : 0; });
EM_JS(void, js_movie_state, (int playing, int recording), { Module.vx.movieState(playing, recording); });
EM_JS(void, js_script_state, (const char* error, int done),
      { Module.vx.scriptState(error ? UTF8ToString(error) : "", done); });
EM_JS(void, js_key_shown, (int key, int down), { Module.vx.keyShown(key, down); });
EM_JS(void, js_panel_table, (const char* json), { Module.vx.panel(JSON.parse(UTF8ToString(json))); });
// A text the page holds (its query, the browser's language) into buf.
EM_JS(void, js_page_text, (const char* name, char* buf, int size),
      { stringToUTF8(Module.vx.text(UTF8ToString(name)), buf, size); });

namespace vx {
namespace {

// Event types of the page's queue (page.js uses the same numbers).
enum PageEvent { EV_BUTTON_DOWN = 1, EV_BUTTON_UP = 2, EV_VKEY = 3, EV_CHAR = 4, EV_KEY_UP = 5, EV_COMMAND = 6 };

constexpr double NEVER = 1e300;
constexpr double YIELD_EVERY_MS = 15;  // a busy firmware still lets the page draw and take input

// YYYY-MM-DDTHH:MM:SS, the address's form of the runner's clock (a space
// for the T is taken too).
bool parse_clock(std::string s, LocalTime* t) {
    if (s.size() == 19 && s[10] == 'T') s[10] = ' ';
    return parse_local_time(s.c_str(), t);
}

std::string page_text(const char* name) {
    std::vector<char> buf(1 << 20);  // a script from the address: the browser's limit is lower
    js_page_text(name, buf.data(), int(buf.size()));
    return std::string(buf.data());
}

class WebHost final : public Platform {
public:
    void start() {
        send_panel_table();
        locale_ = language_of(page_text("language"));
        const std::string clock = page_text("clock");
        if (!clock.empty() && !parse_clock(clock, &clock_)) {
            js_script_state(("bad clock '" + quote_for_message(clock) + "' (YYYY-MM-DDTHH:MM:SS, years 2000..2099)")
                                .c_str(),
                            1);
        } else {
            if (clock.empty()) clock_ = browser_clock();
            const std::string keys = page_text("keys");
            std::string error;
            if (!keys.empty() && !parse_script(keys, script_, &error)) {
                script_.clear();
                js_script_state(error.c_str(), 1);
            }
        }
        const double now = emscripten_get_now();
        timer1_ = now + 1000;
        timer2_ = now + 50;
        last_yield_ = now;
        if (!script_.empty()) script_at_ = now;  // the first action after the first wait
        else js_script_state(nullptr, 1);
    }

    void wait_and_dispatch() override {
        for (;;) {
            if (take_page_events()) return done_waiting();
            const double now = emscripten_get_now();
            if (dispatch_timers(now)) return done_waiting();
            if (paint_pending_ && !last_was_paint_) {
                // The wait after drawing returns at once, as with a window
                // system; twice in a row it waits, so loops see time pass.
                paint_pending_ = false;
                last_was_paint_ = true;
                if (now - last_yield_ >= YIELD_EVERY_MS) yield(0);
                return;
            }
            yield(next_deadline() - now);
        }
    }

    bool start_delay_timer(int ms) override {
        delay_at_ = emscripten_get_now() + (ms < 0 ? 0 : ms);
        return true;
    }
    void stop_delay_timer() override { delay_at_ = NEVER; }

    void repaint_display() override {
        paint_pending_ = true;
        if (g_lcd.shown_page != 0) {
            js_paint(nullptr, 0, 0, LCD_W - 1, LCD_H - 1, 1);
            return;
        }
        Rect r = g_lcd.dirty_rect;
        if (r.x1 < 0) r.x1 = 0;
        if (r.y1 < 0) r.y1 = 0;
        if (r.x2 > LCD_W - 1) r.x2 = LCD_W - 1;
        if (r.y2 > LCD_H - 1) r.y2 = LCD_H - 1;
        if (r.x1 > r.x2 || r.y1 > r.y2) return;
        js_paint(lcd_mirror(), r.x1, r.y1, r.x2, r.y2, 0);
    }

    void lamp_changed(int lamp, int state) override { js_lamp(lamp, state); }
    void copy_display_to_clipboard() override {
        js_copy();  // the canvas shows what the display shows
    }
    void message_box(const char* text, const char* caption, Box) override { js_message(text, caption); }
    bool ask_yes_no(const char* text, const char* caption) override { return js_confirm(text, caption) != 0; }
    void movie_checks_changed(bool playing, bool recording) override { js_movie_state(playing, recording); }
    LocalTime local_time() override { return clock_; }
    const char* user_locale() override { return locale_.c_str(); }

private:
    void done_waiting() {
        paint_pending_ = last_was_paint_ = false;
        if (emscripten_get_now() - last_yield_ >= YIELD_EVERY_MS) yield(0);
    }

    void yield(double ms) {
        js_wait(ms < 0 ? 0 : ms);
        last_yield_ = emscripten_get_now();
    }

    double next_deadline() const {
        double t = timer1_ < timer2_ ? timer1_ : timer2_;
        if (delay_at_ < t) t = delay_at_;
        if (button_at_ < t) t = button_at_;
        if (script_at_ < t) t = script_at_;
        return t;
    }

    // Each timer fires at most once per wait; one that fell far behind (a
    // page in the background) starts again from now instead of catching up.
    static bool due(double& at, double period, double now) {
        if (now < at) return false;
        at = now - at > 10 * period ? now + period : at + period;
        return true;
    }

    bool dispatch_timers(double now) {
        bool any = false;
        if (due(timer1_, 1000, now)) {
            host_timer1();
            any = true;
        }
        if (due(timer2_, 50, now)) {
            host_timer2();
            any = true;
        }
        if (now >= delay_at_) {
            delay_at_ = NEVER;
            host_delay_expired();
            any = true;
        }
        if (now >= button_at_) {
            int next = 100;
            const int count = button_.timer(&next);
            button_at_ = now + next;
            key_event(button_key_, count);
            any = true;
        }
        if (now >= script_at_) {
            step_script(now);
            any = true;
        }
        return any;
    }

    bool take_page_events() {
        bool any = false;
        int arg = 0;
        while (int type = js_next_event(&arg)) {
            any = true;
            switch (type) {
                case EV_BUTTON_DOWN: button_down(arg); break;
                case EV_BUTTON_UP: button_up(); break;
                case EV_VKEY: {
                    const int k = find_vkey(arg);
                    if (k >= 0) key_event(k, 1);
                    break;
                }
                case EV_CHAR: {
                    const int k = find_char(arg);
                    if (k >= 0) key_event(k, 1);
                    break;
                }
                case EV_KEY_UP: key_up_event(); break;
                case EV_COMMAND: menu_command(arg); break;
                default: break;
            }
        }
        return any;
    }

    void button_down(int key) {
        if (key < 0 || key >= KEY_COUNT) return;
        if (button_key_ >= 0) button_up();
        button_key_ = key;
        key_event(key, button_.press());
        button_at_ = emscripten_get_now() + 500;
        js_key_shown(key, 1);
    }

    void button_up() {
        if (button_key_ < 0) return;
        button_.release();
        button_at_ = NEVER;
        js_key_shown(button_key_, 0);
        button_key_ = -1;
    }

    // The key script of the address, in real time: a click is a press and a
    // release, then 150 ms; a hold keeps the key down for its time.
    void step_script(double now) {
        if (holding_) {
            holding_ = false;
            button_up();
        }
        while (script_next_ < script_.size()) {
            const ScriptAction& a = script_[script_next_++];
            switch (a.kind) {
                case ScriptAction::Click:
                    button_down(a.key);
                    button_up();
                    script_at_ = now + double(a.ms);
                    return;
                case ScriptAction::Hold:
                    button_down(a.key);
                    holding_ = true;
                    script_at_ = now + double(a.ms);
                    return;
                case ScriptAction::Wait: script_at_ = now + double(a.ms); return;
                case ScriptAction::Shot: break;  // shots belong to the runner
            }
        }
        script_at_ = NEVER;
        script_.clear();
        js_script_state(nullptr, 1);
    }

    void send_panel_table() {
        std::string json = "{\"keys\":[";
        char buf[256];
        for (int k = 0; k < KEY_COUNT; ++k) {
            const KeypadRecord& r = KEYPAD[k];
            std::snprintf(buf, sizeof buf,
                          "%s{\"token\":\"%s\",\"x\":%d,\"y\":%d,\"w\":%d,\"h\":%d,\"vkeys\":[%d,%d],\"chars\":[%d,%d]}",
                          k ? "," : "", KEY_TOKEN[k], int(r.left), int(r.top), int(r.width), int(r.height),
                          int(r.vkey1), int(r.vkey2), int(r.char1), int(r.char2));
            json += buf;
        }
        json += "],\"lamps\":[";
        for (int i = 0; i < 2; ++i) {
            const LampRecord& l = LAMPS[i];
            std::snprintf(buf, sizeof buf, "%s{\"x\":%d,\"y\":%d,\"w\":%d,\"h\":%d,\"on\":%u,\"off\":%u,\"bit\":%d}",
                          i ? "," : "", int(l.left), int(l.top), int(l.width), int(l.height), unsigned(l.on_rgb),
                          unsigned(l.off_rgb), l.mask_bit);
            json += buf;
        }
        std::snprintf(buf, sizeof buf,
                      "],\"panel\":{\"w\":%d,\"h\":%d},\"lcd\":{\"x\":%d,\"y\":%d},\"commands\":{\"copy\":%d,"
                      "\"play\":%d,\"record\":%d,\"delete\":%d},\"title\":\"%s\",\"movie\":\"%s\"}",
                      PANEL_W, PANEL_H, LCD_WINDOW_X, LCD_WINDOW_Y, CMD_COPY, CMD_MOVIE_PLAY, CMD_MOVIE_RECORD,
                      CMD_MOVIE_DELETE, WINDOW_TITLE, MOVIE_FILE);
        json += buf;
        js_panel_table(json.c_str());
    }

    // The browser's language tag ("de-AT") as the language the firmware asks for.
    static std::string language_of(const std::string& tag) {
        std::string lang;
        for (char c : tag) {
            if (c == '-' || c == '_' || lang.size() >= 8) break;
            lang += char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        }
        return lang.empty() ? "en" : lang;
    }

    static LocalTime browser_clock() {
        const std::string now = page_text("now");  // local time, YYYY-MM-DDTHH:MM:SS
        LocalTime t{2000, 1, 1, 0, 0, 0};
        if (!parse_clock(now, &t)) {
            // Outside the instrument's years: the nearest end.
            if (now.size() >= 4 && now.compare(0, 4, "2100") >= 0) t = {2099, 12, 31, 23, 59, 59};
        }
        return t;
    }

    LocalTime clock_{2000, 1, 1, 0, 0, 0};
    std::string locale_ = "en";
    double timer1_ = NEVER, timer2_ = NEVER, delay_at_ = NEVER, button_at_ = NEVER, script_at_ = NEVER;
    double last_yield_ = 0;
    bool paint_pending_ = false, last_was_paint_ = false;
    int button_key_ = -1;
    KeyButton button_;
    std::vector<ScriptAction> script_;
    size_t script_next_ = 0;
    bool holding_ = false;
};

WebHost s_host;

}  // namespace
}  // namespace vx

int main() {
    vx::program_reset();
    vx::g_platform = &vx::s_host;
    vx::s_host.start();
    vx::program_run();
    return 0;
}
