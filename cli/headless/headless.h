// Headless host with virtual time. The firmware runs as a coroutine on its
// own stack, on the controller's thread (a test or the runner): the two hand
// control to each other by switching stacks, without the kernel, so a run is
// strictly alternating and deterministic. While the firmware waits in the
// pump with nothing queued, virtual time jumps to the next timer, so scripts
// run as fast as the CPU allows.
#pragma once
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "headless/coroutine.h"

#include "host/panel.h"
#include "host/platform.h"
#include "host/readback.h"

namespace vx {

struct HeadlessOptions {
    LocalTime clock{2026, 1, 15, 10, 30, 0};
    std::string locale = "en";
    bool yes_to_questions = true;  // answer of the movie questions
    bool clipboard = true;         // keep the display's copies in `clipboard` (a runner reads none)
    // Runs instead of the firmware's main routine at each power-on, on the
    // firmware side: tests use it to run one screen or field.
    std::function<void()> firmware;
};

class HeadlessHost final : public Platform {
public:
    explicit HeadlessHost(HeadlessOptions options = {});
    ~HeadlessHost() override;
    HeadlessHost(const HeadlessHost&) = delete;
    HeadlessHost& operator=(const HeadlessHost&) = delete;

    // Program start: resets all state and runs the firmware side up to its
    // first wait (the power cycle waiting for the power key).
    void start();
    // Ends the run wherever the firmware is.
    void stop();

    // Controller side, in virtual time.
    void advance(uint64_t ms);                // let time pass
    void click(int key);                      // press and release, then 150 ms
    void hold(int key, uint64_t ms);          // mouse held on the key for ms
    void button_down(int key);
    void button_up();
    void keyboard(int vkey, int repeat = 1);  // a key-down message
    void character(int ch, int repeat = 1);   // a character message
    void command(int id);                     // a menu command
    bool keys(const std::string& script, std::string* error = nullptr);  // script tokens
    // A packed picture at (0, 0) on a clear screen in the instrument's
    // palette, shown even while the instrument is off.
    void show_picture(const uint8_t* bitmap);

    uint64_t now() const { return now_; }
    bool firmware_ended() const { return ended_; }

    // What the screen shows.
    std::vector<TextRun> text() const;
    std::string text_dump() const;     // Y<TAB>X<TAB>FLAGS<TAB>TEXT lines
    bool shows(const std::string& fragment) const;  // a visible run contains it
    int pixel(int x, int y) const;     // colour index
    uint32_t pixel_rgb(int x, int y) const;
    std::string state_line() const;    // power=P lamps=M,R ticks=T seconds=S

    // Platform side (called on the firmware thread by the host core).
    void wait_and_dispatch() override;
    bool start_delay_timer(int ms) override;
    void stop_delay_timer() override;
    void repaint_display() override;
    void lamp_changed(int, int) override {}
    void copy_display_to_clipboard() override;
    void message_box(const char* text, const char* caption, Box kind) override;
    bool ask_yes_no(const char* text, const char* caption) override;
    void movie_checks_changed(bool, bool) override {}
    LocalTime local_time() override { return options_.clock; }
    const char* user_locale() override { return options_.locale.c_str(); }

    // What the host was asked to show.
    std::vector<std::string> messages;        // message boxes and questions, in order
    std::vector<uint32_t> clipboard;          // 322 x 242 RGB, border included; empty when never copied
    uint64_t repaints() const { return repaints_; }
    // Called at each repaint, with the virtual time (animated captures).
    std::function<void(uint64_t now_ms)> on_repaint;

private:
    static constexpr uint64_t NEVER = UINT64_MAX;
    void run_firmware();
    void resume_firmware_and_wait();
    void park();  // firmware side: hand control back until resumed
    uint64_t next_event() const;
    void dispatch_at(uint64_t t);

    HeadlessOptions options_;
    uint64_t now_ = 0;
    uint64_t horizon_ = 0;
    uint64_t timer1_ = 1000, timer2_ = 50;
    uint64_t delay_at_ = NEVER;
    uint64_t button_at_ = NEVER;
    int button_key_ = -1;
    KeyButton button_;
    bool injected_ = false;
    bool paint_pending_ = false;  // a repaint queues a paint message
    bool last_was_paint_ = false;
    uint64_t repaints_ = 0;

    std::unique_ptr<Coroutine> firmware_;
    std::exception_ptr failure_;  // an exception that left the firmware
    bool stop_requested_ = false;
    bool ended_ = false;
    bool started_ = false;
};

}  // namespace vx
