/*
 * Holds the front panel's tables and turns user input into key ring values. A host maps a keyboard
 * code, character or script token to a key number with the find functions, or takes a press count
 * from a KeyButton, and passes key and count to key_event(), which decides what is pushed. The key
 * number is the index into both KEYPAD and KEY_TOKEN, so their order must match HostKey. The
 * key-held flag is shared by the key events and the mouse buttons.
 */
#include "host/panel.h"

#include <cstring>

#include "host/keyring.h"
#include "host/lcd.h"
#include "host/movie.h"

namespace vx {

// Fills the two picture columns: UP_DN(7) gives 107 and 207.
#define UP_DN(k) 100 + (k), 200 + (k)
// A 0 in a virtual-key or character column means no such key. The four arrow keys are the only
// rows of kind 2.
const KeypadRecord KEYPAD[KEY_COUNT] = {
    {20, 290, 36, 36, 0, 0, UP_DN(0), 0, VK_F12, 0, 0, 0},
    {90, 290, 36, 36, 0, 0, UP_DN(1), 0, VK_F1, 0, 0, 0},
    {143, 290, 36, 36, 0, 0, UP_DN(2), 0, VK_F2, 0, 0, 0},
    {196, 290, 36, 36, 0, 0, UP_DN(3), 0, VK_F3, 0, 0, 0},
    {250, 290, 36, 36, 0, 0, UP_DN(4), 0, VK_F4, 0, 0, 0},
    {303, 290, 36, 36, 0, 0, UP_DN(5), 0, VK_F5, 0, 0, 0},
    {355, 290, 36, 36, 0, 0, UP_DN(6), 0, VK_F6, 0, 0, 0},
    {430, 20, 36, 36, 0, 0, UP_DN(7), 0, 0, 0, 0, 0},
    {475, 20, 36, 36, 0, 0, UP_DN(8), 0, VK_L, 0, 0, 0},
    {520, 20, 36, 36, 0, 0, UP_DN(9), 0, 0, 0, '?', 0},
    {430, 65, 36, 36, 0, 0, UP_DN(10), 0, 0, 0, '1', 0},
    {475, 65, 36, 36, 0, 0, UP_DN(11), 0, 0, 0, '2', 0},
    {520, 65, 36, 36, 0, 0, UP_DN(12), 0, 0, 0, '3', 0},
    {430, 110, 36, 36, 0, 0, UP_DN(13), 0, 0, 0, '4', 0},
    {475, 110, 36, 36, 0, 0, UP_DN(14), 0, 0, 0, '5', 0},
    {520, 110, 36, 36, 0, 0, UP_DN(15), 0, 0, 0, '6', 0},
    {430, 155, 36, 36, 0, 0, UP_DN(16), 0, 0, 0, '7', 0},
    {475, 155, 36, 36, 0, 0, UP_DN(17), 0, 0, 0, '8', 0},
    {520, 155, 36, 36, 0, 0, UP_DN(18), 0, 0, 0, '9', 0},
    {430, 200, 36, 36, 0, 0, UP_DN(19), 0, 0, 0, '*', 0},
    {475, 200, 36, 36, 0, 0, UP_DN(20), 2, VK_UP, 0, '0', 0},
    {520, 200, 36, 36, 0, 0, UP_DN(21), 0, 0, 0, '-', '#'},
    {430, 245, 36, 36, 0, 0, UP_DN(22), 2, VK_LEFT, VK_BACK, 0, 0},
    {475, 245, 36, 36, 0, 0, UP_DN(23), 0, VK_RETURN, 0, 0, 0},
    {520, 245, 36, 36, 0, 0, UP_DN(24), 2, VK_RIGHT, 0, 0, 0},
    {430, 290, 36, 36, 0, 0, UP_DN(25), 0, VK_ESCAPE, 0, 0, 0},
    {475, 290, 36, 36, 0, 0, UP_DN(26), 2, VK_DOWN, 0, 0, 0},
    {520, 290, 36, 36, 0, 0, UP_DN(27), 0, 0, 0, 'S', 's'},
};
#undef UP_DN

const char* const KEY_TOKEN[KEY_COUNT] = {
    "POWER", "F1", "F2", "F3", "F4", "F5", "F6", "LIGHT", "PRINT", "HELP", "1", "2", "3", "4",
    "5", "6", "7", "8", "9", "SMOOTH", "UP", "MARKER", "LEFT", "ENTER", "RIGHT", "ESC", "DOWN", "START",
};

// Same order as LAMP_MEAS and LAMP_REMOTE, with the mask bits of set_lamps() in the last column.
const LampRecord LAMPS[2] = {
    {33, 184, 12, 6, 0x000000, 0x00FF00, 0x10},
    {33, 234, 12, 6, 0x000000, 0x00FF00, 0x40},
};

const char* const WINDOW_TITLE = "VORNAX  Demo";

const char* const ABOUT_TEXT =
    "VORNAX\n"
    "\n"
    "Handheld qualification instrument for copper telephone pairs\n"
    "\n"
    "Demo program\n"
    "\n"
    "Version: 3.22\n"
    "\n"
    "Vornax Instruments (demonstration)\n"
    "Test equipment for telecommunication networks\n"
    "1 Example Street, Sample Town\n"
    "Tel. +00 000 000 000\n"
    "Fax +00 000 000 001\n"
    "E-mail: info@vornax.example\n"
    "www.vornax.example";

static int s_key_held;

void panel_reset() { s_key_held = 0; }

int key_held() { return s_key_held; }

// For kind 0, repeats are accepted but push nothing. Kind 2 pushes on each count: LEFT sends 22
// for counts 1 to 7 and 122 from 8 on. With the mouse timing of KeyButton, count 8 comes 1100 ms
// after the press.
bool key_event(int key, int count) {
    if (movie_state() == MOVIE_PLAYING || key < 0 || key >= KEY_COUNT) return false;
    if (KEYPAD[key].kind == 0) {
        if (count == 1) push_key(key);
    } else {
        push_key(count >= 8 ? key + 100 : key);
    }
    s_key_held = 1;
    return true;
}

void key_up_event() { s_key_held = 0; }

int find_vkey(int vkey) {
    // Unused columns hold 0, so without this test a code of 0 would match the first row, POWER.
    if (vkey == 0) return -1;
    for (int k = 0; k < KEY_COUNT; ++k)
        if (KEYPAD[k].vkey1 == vkey || KEYPAD[k].vkey2 == vkey) return k;
    return -1;
}

// The match is exact in case; START answers to both 'S' and 's' because its row lists both.
int find_char(int ch) {
    if (ch == 0) return -1;
    for (int k = 0; k < KEY_COUNT; ++k)
        if (KEYPAD[k].char1 == ch || KEYPAD[k].char2 == ch) return k;
    return -1;
}

int find_token(const char* token) {
    // The digit 0 shares its key with UP and has no entry of its own in KEY_TOKEN.
    if (std::strcmp(token, "0") == 0) return HK_UP;
    for (int k = 0; k < KEY_COUNT; ++k)
        if (std::strcmp(KEY_TOKEN[k], token) == 0) return k;
    return -1;
}

int KeyButton::press() {
    press_count = 1;
    return 1;
}

int KeyButton::timer(int* next_ms) {
    int c = press_count;
    *next_ms = 100;
    // The stored count stops at 255, so a button held for long keeps returning 256, which still
    // counts as a long press.
    press_count = c + 1 > 255 ? 255 : c + 1;
    return c + 1;
}

bool KeyButton::release() {
    // Cleared even if this button was not down. A second release, such as losing the capture after
    // mouse up, then answers false.
    s_key_held = 0;
    if (press_count == 0) return false;
    press_count = 0;
    return true;
}

// The play and record commands are toggles, so the same id also stops what it started.
void menu_command(int id) {
    switch (id) {
        case CMD_COPY: lcd_copy_to_clipboard(); break;
        case CMD_MOVIE_PLAY: movie_play(); break;
        case CMD_MOVIE_RECORD: movie_record(); break;
        case CMD_MOVIE_DELETE: movie_delete(); break;
        default: break;  // display, about and exit belong to the window
    }
}

}  // namespace vx
