// The telephone simulator: a handset on the pair. On-hook it watches the
// line for ringing; off-hook it dials in TONE (DTMF) or PULSE.

#include <cstdio>
#include <cstring>

#include "display/draw.h"
#include "display/font.h"
#include "display/keys.h"
#include "display/softkeys.h"
#include "host/keyring.h"
#include "params/editors.h"
#include "params/params.h"
#include "vf/vf_links.h"
#include "vf/vf_screen.h"

namespace vx {

namespace {

// Limits only the digits shown and kept; dial() still sends keys pressed after the buffer is full.
constexpr int MAX_DIGITS = 23;

// State of the one handset, owned by telephone_simulator and passed by reference to the helpers.
// ringing is updated by show_line while on-hook and cleared on lifting; digits stays
// zero-terminated.
struct Telephone {
    bool off_hook;
    bool pulse;
    bool ringing;
    char digits[MAX_DIGITS + 1];
};

TelephoneLineSource s_line = nullptr;

// With no source set, the zeroed sample is returned, so the screen shows 0.0 values and no
// ringing.
LineSample sample_line(int mode) {
    LineSample s{};
    if (s_line) s_line(mode, &s);
    return s;
}

// A handset on its cradle, lifted, or ringing.
void draw_handset(const Telephone& t) {
    const int x = 250, y = 100;
    fill_rect(x - 6, y - 14, 70, 60, C_BACKGROUND);
    frame(x, y + 20, 56, 24, C_BLACK);                  // the base
    fill_rect(x + 20, y + 28, 16, 10, C_GREY);          // the dial
    const int hy = t.off_hook ? y - 10 : y + 8;         // the handset, lifted off-hook
    fill_rect(x + 6, hy, 44, 5, C_BLACK);
    fill_rect(x + 2, hy + 3, 10, 8, C_BLACK);
    fill_rect(x + 44, hy + 3, 10, 8, C_BLACK);
    if (t.ringing)
        for (int i = 0; i < 3; ++i) {
            vline(x - 4 + i * 2, y + 18 - i * 3, 6 + i * 6, C_RED);
            vline(x + 58 + i * 2, y + 18 - i * 3, 6 + i * 6, C_RED);
        }
}

void state_line(TextId label, TextId value, int32_t x, int32_t y) {
    char text[TEXT_BUFFER];
    copy_text(text, sizeof text, label);
    // strncat counts the characters to append without the terminator, hence the extra -1 on the
    // room left.
    std::strncat(text, ": ", sizeof text - std::strlen(text) - 1);
    append_text(text, sizeof text, value);
    fill_rect(x, y, 230, font_height(), C_BACKGROUND);
    set_cursor(x, y);
    draw_string(text);
}

void draw(const Telephone& t) {
    clear_screen();
    set_cursor(160, 9);
    draw_text_centred(TELEPHONETXT);
    if (t.off_hook) softkey_label_id(4, MICTXT);
    softkey_label_id(5, MODETXT);
    softkey_label_id(6, PARAMTXT);
    state_line(HANDSETTXT, t.off_hook ? OFFHOOKTXT : ONHOOKTXT, 10, 60);
    set_cursor(10, 75);
    draw_text(USESTARTKEYTXT);
    state_line(DIALMODETXT, t.pulse ? PULSEBUTTXT : TONEBUTTXT, 10, 120);
    set_cursor(20, 180);
    draw_string(t.digits);
    draw_handset(t);
}

void value_at(int32_t x, int32_t y, const char* label, double v, TextId unit) {
    char text[TEXT_BUFFER + 32];  // a whole label, the value and the unit
    std::snprintf(text, sizeof text, "%s: %6.1f ", label, v);
    append_text(text, sizeof text, unit);
    set_cursor(x, y);
    draw_string(text);
}

// Runs once per key while off-hook, since the main loop then blocks in read_key(). A sampled
// current of 0.025 shows as 25.0.
void show_loop_current() {
    fill_rect(0, 198, SCREEN_W, 12, C_BACKGROUND);
    const LineSample s = sample_line(LINE_LOOP_CURRENT);
    char label[TEXT_BUFFER];
    copy_text(label, sizeof label, LOOPCURRENTTXT);
    value_at(50, 200, label, double(s.current) * 1000.0, MATXT);
}

// One on-hook sample of the line; answers whether it rings.
void show_line(Telephone& t) {
    const LineSample s = sample_line(LINE_VOLTAGES);
    fill_rect(0, 198, SCREEN_W, 12, C_BACKGROUND);
    char label[TEXT_BUFFER];
    copy_text(label, sizeof label, DCTXT);
    value_at(30, 200, label, double(s.dc), VTXT);
    copy_text(label, sizeof label, ACTXT);
    value_at(160, 200, label, double(s.ac), VTXT);
    char text[32];
    // Below the AC threshold of 10 the frequency is shown as 0.0 instead of the sampled one.
    // Ringing needs more than 20, so a line at 15 shows its frequency but does not ring.
    std::snprintf(text, sizeof text, "%6.1f ", s.ac > 10.0f ? double(s.frequency) : 0.0);
    append_text(text, sizeof text, HZTXT);
    set_cursor(250, 200);
    draw_string(text);
    const bool ringing = s.ac > 20.0f;
    // Redraws the handset only when the ringing state changes, not on every sample of the on-hook
    // loop.
    if (ringing != t.ringing) {
        t.ringing = ringing;
        draw_handset(t);
    }
    fill_rect(0, 178, SCREEN_W, 12, C_BACKGROUND);
    if (ringing) {
        set_cursor(160, 180);
        draw_text_centred(RINGTXT);
    }
}

// A missing parameter record reads as 0, which dial() then uses as a zero delay and tone() hands
// on as level 0.
int32_t fixed_of(uint32_t id) {
    const ParamRecord* r = param_record(id);
    return r ? fixed_value(*r) : 0;
}

// The tone generator: a 20-word packet of type 2 with both frequencies and levels.
void tone(int digit, int low, int high) {
    // A zero frequency forces its level word to 0, so tone(0, 0, 0) sends a packet with only the
    // two header words set; dial() uses it to end a digit.
    uint16_t packet[20] = {};
    packet[0] = 20;
    packet[1] = 2;
    packet[2] = uint16_t(low);
    packet[3] = uint16_t(high);
    packet[4] = uint16_t(low ? ml_tone_level(fixed_of(LOWGROUPLEVELTXT)) : 0);
    packet[5] = uint16_t(high ? ml_tone_level(fixed_of(HIGHGROUPLEVELTXT)) : 0);
    ml_tone(digit, packet);
}

// Shows the key, then sends it as relay pulses or as a tone pair. It blocks until the digit and
// the pause after it are over, so no key is read meanwhile.
void dial(Telephone& t, char key) {
    const size_t n = std::strlen(t.digits);
    if (n < MAX_DIGITS) {
        t.digits[n] = key;
        t.digits[n + 1] = 0;
        set_cursor(20, 180);
        draw_string(t.digits);
    }
    if (t.pulse) {
        if (key < '0' || key > '9') return;  // a pulse dial has no * and #
        // The digit is the number of breaks, and 0 stands for ten. Key 3 gives three relay
        // openings, each followed by a closing, so the relay ends closed and the line stays
        // seized.
        const int breaks = key == '0' ? 10 : key - '0';
        for (int i = 0; i < breaks; ++i) {
            ml_line_relay(0);
            delay(int(fixed_of(BREAKTIMETXT)));
            ml_line_relay(1);
            delay(int(fixed_of(MAKETIMETXT)));
        }
        // Separates this digit's pulses from those of the next one; without it 1 and 2 would run
        // together as 3.
        delay(500);
        return;
    }
    int low = 0, high = 0;
    if (!dtmf_pair(key, &low, &high)) return;
    tone(key, low, high);
    delay(100);
    // The silent packet and the delay after it keep two equal digits in a row apart.
    tone(0, 0, 0);
    delay(100);
}

// ESC and POWER call this in either state, so it must also work on a handset that is already down.
// The dial mode and the digits are left as they are.
void hang_up(Telephone& t) {
    t.off_hook = false;
    ml_microphone(0);
    ml_line_relay(0);
    set_numeric_mode(0);
}

}  // namespace

void set_telephone_line_source(TelephoneLineSource source) { s_line = source; }

// The key's index in KEYS gives row i / 3 and column i % 3: 8 has index 7, so row 2 and column 1,
// 852 and 1336 Hz. The outputs are untouched when false is returned.
bool dtmf_pair(char key, int* low, int* high) {
    static const char KEYS[] = "123456789*0#";
    static const int ROWS[4] = {697, 770, 852, 941};
    static const int COLUMNS[3] = {1209, 1336, 1477};
    // strchr also finds the terminator, so a zero key must be refused first; its index 12 would
    // read past ROWS.
    const char* at = key ? std::strchr(KEYS, key) : nullptr;
    if (!at) return false;
    const int i = int(at - KEYS);
    *low = ROWS[i / 3];
    *high = COLUMNS[i % 3];
    return true;
}

// Each pass redraws the whole screen, waits for one key and acts on it, so the cases need only
// change the state. The TextId argument is unused.
int telephone_simulator(TextId) {
    Telephone t{};
    for (;;) {
        draw(t);
        int key = KEY_NONE;
        if (t.off_hook) {
            show_loop_current();
            key = read_key();
        } else {
            // On-hook the line is watched until a key comes.
            while (!idle()) show_line(t);
            key = read_key();
        }
        switch (key) {
        case KEY_POWER:
        case KEY_ESC:
            hang_up(t);
            return 0;  // the menu is drawn again
        case KEY_START:
            if (t.off_hook) {
                hang_up(t);
            } else {
                t.off_hook = true;
                // show_line no longer runs off-hook, so a ringing mark left set here would stay on
                // the drawing.
                t.ringing = false;
                ml_line_relay(1);
                set_numeric_mode(1);  // the key under 0 dials 0
            }
            break;
        case KEY_F4:
            if (t.off_hook) {
                ml_microphone(1);
                ml_microphone(0);
            }
            break;
        case KEY_F5:
            t.pulse = !t.pulse;
            break;
        case KEY_F6: {
            static const uint32_t members[] = {HIGHGROUPLEVELTXT, LOWGROUPLEVELTXT, MAKETIMETXT, BREAKTIMETXT,
                                               DIALPARAMRESETTXT, 0};
            // The parameter list runs with numeric mode off; the saved mode is put back so that
            // off-hook dialling still gets its digits.
            const int numeric = g_scr.numeric_mode;
            set_numeric_mode(0);
            list_screen(DIALPARAMTXT, members, 0, 0);
            set_numeric_mode(numeric);
            break;
        }
        case KEY_HELP:
            if (!t.off_hook) vf_help(TELEPHONETXT);
            break;
        case KEY_SMOOTH:
            if (t.off_hook) dial(t, '*');
            break;
        case KEY_MARKER:
            if (t.off_hook) dial(t, '#');
            break;
        default:
            // Passing char(key) relies on KEY_0 to KEY_9 being the character codes of the digits,
            // which dial() compares with '0' and '9'.
            if (t.off_hook && key >= KEY_0 && key <= KEY_9) dial(t, char(key));
            break;
        }
    }
}

}  // namespace vx
