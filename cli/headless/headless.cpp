/*
 * Runs the firmware without a window, in virtual time, as a coroutine on the caller's thread. The
 * controller queues input and calls advance(), which sets a horizon and resumes the firmware; the
 * firmware's waits come back through wait_and_dispatch(), which delivers due events and yields
 * once nothing more is due. The clock therefore jumps from event to event and no real time is
 * slept. start() must come first, and stop() unwinds the firmware by an exception thrown from its
 * wait.
 */
#include "headless/headless.h"

#include <cassert>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "display/draw.h"
#include "display/picture.h"
#include "headless/script.h"
#include "host/hw.h"
#include "host/keyring.h"
#include "host/lcd.h"
#include "host/pump.h"
#include "menu/power.h"

namespace vx {

// The host whose run is in progress, or null. It lets start() end another host's run before the
// shared state is reset.
static HeadlessHost* s_active = nullptr;

// The firmware's stack: as large as a thread's, committed only as used.
static constexpr size_t FIRMWARE_STACK = size_t(8) << 20;

HeadlessHost::HeadlessHost(HeadlessOptions options) : options_(std::move(options)) {}

HeadlessHost::~HeadlessHost() { stop(); }

void HeadlessHost::start() {
    assert(!started_);
    // The firmware's state is process-wide: one run at a time. A new start
    // ends the run of the host that was active.
    if (s_active && s_active != this) s_active->stop();
    s_active = this;
    started_ = true;
    program_reset();
    g_platform = this;
    if (options_.firmware)
        set_firmware_entry([](void* c) { static_cast<HeadlessHost*>(c)->options_.firmware(); }, this);
    else
        set_firmware_entry(nullptr, nullptr);

    firmware_ = std::make_unique<Coroutine>([](void* self) { static_cast<HeadlessHost*>(self)->run_firmware(); },
                                            this, FIRMWARE_STACK);
    // Runs the firmware up to its first wait with nothing due, so that it is ready for input when
    // start() returns.
    resume_firmware_and_wait();
}

// The coroutine's body. No exception may leave it, because the caller's handlers are on another
// stack; a failure is stored and carried over instead.
void HeadlessHost::run_firmware() {
    try {
        program_run();
    } catch (const HostShutdown&) {
    } catch (...) {
        failure_ = std::current_exception();  // rethrown on the controller's side
    }
    ended_ = true;
}

void HeadlessHost::stop() {
    if (!started_) return;
    if (!ended_) {
        stop_requested_ = true;
        // The parked wait sees the request and throws HostShutdown, so the firmware's locals are
        // destroyed while its stack still exists; reset() then unmaps it.
        firmware_->resume();
    }
    // A failure during shutdown is dropped, since the destructor also comes through here and must
    // not throw.
    failure_ = nullptr;
    firmware_.reset();
    if (g_platform == this) g_platform = nullptr;
    set_firmware_entry(nullptr, nullptr);
    s_active = nullptr;
    started_ = false;
}

void HeadlessHost::resume_firmware_and_wait() {
    if (ended_) return;
    firmware_->resume();
    if (failure_) {
        std::exception_ptr e = failure_;
        // Cleared before the throw so that it is reported once; ended_ then makes later calls
        // return at once.
        failure_ = nullptr;
        std::rethrow_exception(e);
    }
}

void HeadlessHost::park() { firmware_->yield(); }

uint64_t HeadlessHost::next_event() const {
    uint64_t t = timer1_ < timer2_ ? timer1_ : timer2_;
    if (delay_at_ < t) t = delay_at_;
    if (button_at_ < t) t = button_at_;
    return t;
}

// Handles whatever is due at t in a fixed order. Each due time is moved on before its handler
// runs, so a handler can start the delay timer again without having it overwritten. The periodic
// timers step from their own due time and do not drift.
void HeadlessHost::dispatch_at(uint64_t t) {
    now_ = t;
    if (timer1_ == t) {
        timer1_ += 1000;
        host_timer1();
    }
    if (timer2_ == t) {
        timer2_ += 50;
        host_timer2();
    }
    if (delay_at_ == t) {
        delay_at_ = NEVER;
        host_delay_expired();
    }
    if (button_at_ == t) {
        // 100 ms until the next repeat, unless button_.timer() sets another value.
        int next = 100;
        int count = button_.timer(&next);
        button_at_ = t + uint64_t(next);
        key_event(button_key_, count);
    }
}

// The firmware's side of a wait: it returns after one cause to look again, in the order stop,
// input, repaint, timer. Input and repaints return without moving the clock.
void HeadlessHost::wait_and_dispatch() {
    for (;;) {
        if (stop_requested_) throw HostShutdown{};
        if (injected_) {
            injected_ = false;
            paint_pending_ = last_was_paint_ = false;
            return;
        }
        // A repaint queues a paint message, so the wait after drawing returns
        // at once, as with a window system; twice in a row it does not, so
        // that a loop that draws and polls the ticks still sees time pass.
        if (paint_pending_ && !last_was_paint_) {
            paint_pending_ = false;
            last_was_paint_ = true;
            return;
        }
        uint64_t t = next_event();
        // An event exactly at the horizon still belongs to this advance().
        if (t <= horizon_) {
            paint_pending_ = last_was_paint_ = false;
            dispatch_at(t);
            return;
        }
        // Control goes back to the controller here. After the next resume the loop starts over, as
        // a stop, new input or a later horizon may have come.
        park();
    }
}

void HeadlessHost::repaint_display() {
    ++repaints_;
    if (on_repaint) on_repaint(now_);
    paint_pending_ = true;
}

bool HeadlessHost::start_delay_timer(int ms) {
    // A negative delay would set the clock back: uint64_t(-1) added to 500 wraps to 499.
    if (ms < 0) ms = 0;
    delay_at_ = now_ + uint64_t(ms);
    return true;
}

void HeadlessHost::stop_delay_timer() { delay_at_ = NEVER; }

// From 1000 with timer2 due at 1050, advance(120) delivers 1050 and 1100, parks because 1150 is
// past 1120, and leaves the clock at 1120. Firmware that loops without waiting never gives control
// back.
void HeadlessHost::advance(uint64_t ms) {
    if (!started_) return;
    horizon_ = now_ + ms;
    resume_firmware_and_wait();
    now_ = horizon_;
}

void HeadlessHost::button_down(int key) {
    if (key < 0 || key >= KEY_COUNT) return;
    // One button is held at a time; pressing another releases the first.
    if (button_key_ >= 0) button_up();
    button_key_ = key;
    key_event(key, button_.press());
    // The first repeat comes after 500 ms: a press at 2000 repeats at 2500. The firmware itself
    // does not run until the next advance().
    button_at_ = now_ + 500;
    injected_ = true;
}

void HeadlessHost::button_up() {
    if (button_key_ < 0) return;
    button_.release();
    button_at_ = NEVER;
    button_key_ = -1;
    injected_ = true;
}

// Press and release fall at the same virtual time, so no repeat can fire; the 150 ms then let the
// firmware act on the key.
void HeadlessHost::click(int key) {
    button_down(key);
    button_up();
    advance(150);
}

void HeadlessHost::hold(int key, uint64_t ms) {
    button_down(key);
    advance(ms);
    button_up();
}

void HeadlessHost::keyboard(int vkey, int repeat) {
    int k = find_vkey(vkey);
    // An unknown key sends no key event, but the key-up still goes out and the wait still ends.
    if (k >= 0) key_event(k, repeat);
    key_up_event();
    injected_ = true;
}

void HeadlessHost::character(int ch, int repeat) {
    int k = find_char(ch);
    if (k >= 0) key_event(k, repeat);
    key_up_event();
    injected_ = true;
}

void HeadlessHost::command(int id) {
    menu_command(id);
    injected_ = true;
}

bool HeadlessHost::keys(const std::string& script, std::string* error) {
    std::vector<ScriptAction> actions;
    // The whole script is parsed before the first action, so a faulty one does nothing.
    if (!parse_script(script, actions, error)) return false;
    run_actions(*this, actions);
    return true;
}

void HeadlessHost::show_picture(const uint8_t* bitmap) {
    for (int i = 0; i < 16; ++i)
        lcd_set_palette_entry(i, INSTRUMENT_PALETTE[i][0], INSTRUMENT_PALETTE[i][1], INSTRUMENT_PALETTE[i][2]);
    lcd_fill_rect(0, 0, LCD_W - 1, LCD_H - 1, C_BACKGROUND, 0);
    lcd_show_page(0);
    draw_packed_bitmap(bitmap, 0, 0);
}

std::vector<TextRun> HeadlessHost::text() const { return readback_visible(); }

std::string HeadlessHost::text_dump() const {
    std::string out;
    char head[64];
    for (const TextRun& r : readback_visible()) {
        std::snprintf(head, sizeof head, "%d\t%d\t%s\t", r.y, r.x, r.inverted ? "i" : "-");
        out += head;
        out += r.text;
        out += '\n';
    }
    return out;
}

// Looks within single runs: a phrase split over two runs is not found.
bool HeadlessHost::shows(const std::string& fragment) const {
    for (const TextRun& r : readback_visible())
        if (r.text.find(fragment) != std::string::npos) return true;
    return false;
}

int HeadlessHost::pixel(int x, int y) const { return lcd_read_pixel(x, y, 0); }

uint32_t HeadlessHost::pixel_rgb(int x, int y) const {
    if (x < 0 || x >= LCD_W || y < 0 || y >= LCD_H) return 0;
    // Black is also the answer outside the LCD and while page 0 is not shown.
    return g_lcd.shown_page == 0 ? lcd_mirror()[y * LCD_W + x] : 0;
}

std::string HeadlessHost::state_line() const {
    char buf[128];
    std::snprintf(buf, sizeof buf, "power=%d lamps=%d,%d ticks=%u seconds=%u", power_state(), lamp_state(0),
                  lamp_state(1), tick_counter(), seconds());
    return buf;
}

void HeadlessHost::copy_display_to_clipboard() {
    if (!options_.clipboard) return;
    // The LCD window as shown, with its one-pixel black border.
    constexpr int W = LCD_W + 2, H = LCD_H + 2;
    // The zero fill supplies the border. Row 0 is then copied to index W + 1, one row down and one
    // pixel in.
    clipboard.assign(size_t(W) * H, 0);
    if (g_lcd.shown_page != 0) return;  // dark: black
    for (int y = 0; y < LCD_H; ++y)
        std::memcpy(&clipboard[size_t(y + 1) * W + 1], lcd_mirror() + y * LCD_W, LCD_W * sizeof(uint32_t));
}

void HeadlessHost::message_box(const char* text, const char* caption, Box) {
    messages.push_back(std::string(caption) + ": " + text);
}

// Never blocks: the question is recorded and the answer is the one fixed in the options.
bool HeadlessHost::ask_yes_no(const char* text, const char* caption) {
    messages.push_back(std::string(caption) + ": " + text);
    return options_.yes_to_questions;
}

}  // namespace vx
