// Front panel model shared by every host: the keypad table, the key event
// rules, the key buttons' press counts, the lamps and the menu commands.
#pragma once
#include <cstdint>

namespace vx {

constexpr int KEY_COUNT = 28;

// Host key numbers.
enum HostKey {
    HK_POWER = 0, HK_F1, HK_F2, HK_F3, HK_F4, HK_F5, HK_F6, HK_LIGHT, HK_PRINT, HK_HELP,
    HK_1, HK_2, HK_3, HK_4, HK_5, HK_6, HK_7, HK_8, HK_9, HK_SMOOTH, HK_UP, HK_MARKER,
    HK_LEFT, HK_ENTER, HK_RIGHT, HK_ESC, HK_DOWN, HK_START
};

// Virtual-key codes of the keyboard keys the keypad answers to.
enum VirtualKey {
    VK_BACK = 8, VK_RETURN = 13, VK_ESCAPE = 27, VK_LEFT = 37, VK_UP = 38, VK_RIGHT = 39, VK_DOWN = 40,
    VK_L = 76, VK_F1 = 112, VK_F2, VK_F3, VK_F4, VK_F5, VK_F6, VK_F12 = 123
};

struct KeypadRecord {
    int32_t left, top, width, height;
    int32_t latch, latch_state;
    int32_t up_picture, down_picture;
    int32_t kind;  // 0 single press, 2 repeating with long-press code
    int32_t vkey1, vkey2;
    int32_t char1, char2;
};

extern const KeypadRecord KEYPAD[KEY_COUNT];
extern const char* const KEY_TOKEN[KEY_COUNT];  // script names: POWER F1 ... START

struct LampRecord {
    int32_t left, top, width, height;
    uint32_t off_rgb, on_rgb;
    int mask_bit;
};
extern const LampRecord LAMPS[2];

// Panel geometry.
constexpr int PANEL_W = 575, PANEL_H = 370;
constexpr int LCD_WINDOW_X = 79, LCD_WINDOW_Y = 37;  // border; client at (80, 38)

// Menu command ids.
enum MenuCommand { CMD_COPY = 90, CMD_MOVIE_DELETE = 91, CMD_MOVIE_PLAY = 92, CMD_MOVIE_RECORD = 93,
                   CMD_DISPLAY = 97, CMD_ABOUT = 98, CMD_EXIT = 99 };

extern const char* const WINDOW_TITLE;   // "VORNAX  Demo"
extern const char* const ABOUT_TEXT;

// Key events. An accepted event pushes by the key kind and sets the key-held
// flag; during movie playback the panel ignores keys (answers false).
bool key_event(int key, int count);
void key_up_event();                 // any key-up: clears the key-held flag
int key_held();
int find_vkey(int vkey);             // host key for a virtual-key code, -1 for none
int find_char(int ch);               // host key for a character, -1 for none
int find_token(const char* token);   // host key for a script token, -1 for none

// A key button pressed with the mouse: count 1 at the press, then a timer
// after 500 ms and every 100 ms that sends the next count.
struct KeyButton {
    int press_count = 0;
    // Mouse down: returns the count to send (1); the timer runs 500 ms.
    int press();
    // Button timer: returns the count to send; *next_ms is the next period.
    int timer(int* next_ms);
    // Mouse up or capture lost: true when the button was down.
    bool release();
};

void panel_reset();  // program start
void menu_command(int id);

}  // namespace vx
