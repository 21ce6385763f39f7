// The window-system side of the host. The firmware never sees it: it calls
// the host core (pump, key ring, ticks, delay, surface, lamps), and the host
// core calls the platform installed here. Two platforms exist: the Qt front
// panel and the headless runner with virtual time.
#pragma once
#include <cstdint>

namespace vx {

struct LocalTime {
    int year, month, day, hour, minute, second;
};

enum class Box { Info, Warning, Stop };

class Platform {
public:
    virtual ~Platform() = default;

    // Block until at least one event is queued, then dispatch every queued
    // event (key events, timers, menu commands). Timers call back into the
    // host core: host_timer1(), host_timer2(), host_delay_expired().
    virtual void wait_and_dispatch() = 0;

    // One-shot delay timer; its expiry calls host_delay_expired().
    // Answers false when the timer cannot be started.
    virtual bool start_delay_timer(int ms) = 0;
    virtual void stop_delay_timer() = 0;

    // Repaint the LCD (and the enlarged display); called by the pump.
    virtual void repaint_display() = 0;
    virtual void lamp_changed(int lamp, int state) = 0;
    virtual void copy_display_to_clipboard() = 0;

    // Message boxes of the movie commands.
    virtual void message_box(const char* text, const char* caption, Box kind) = 0;
    virtual bool ask_yes_no(const char* text, const char* caption) = 0;
    virtual void movie_checks_changed(bool playing, bool recording) = 0;
    // The movie player pushes a recorded key (the value pushed).
    virtual void movie_pushed(int32_t) {}

    virtual LocalTime local_time() = 0;
    // The user's locale as a language tag: "en", "de", "ru", "it" or other.
    virtual const char* user_locale() = 0;
};

extern Platform* g_platform;

}  // namespace vx
