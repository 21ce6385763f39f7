// The softkey bar and the status line.
#pragma once
#include <cstdint>

namespace vx {

constexpr int SOFTKEY_Y = 227, SOFTKEY_W = 51, SOFTKEY_H = 13;
int softkey_x(int n);  // left edge of box n (1..6)

void clear_softkey(int n);
void clear_softkey_bar();
void softkey_label(int n, const char* text);
void softkey_label_id(int n, uint16_t text_id);
void draw_screen_furniture();  // clear softkey bar, redraw status line

void set_status_mode(int m);   // 0 off, 1 on
void redraw_status_line();

// What the display draws but cannot know, from sources the firmware sets at
// program start: the text of a label's text id (cut to size, terminated) and
// the status line's contents, drawn at font 0 in normal colours on the
// cleared line. Without them labels by id are empty and the line is blank.
void set_label_text_source(void (*copy)(char* buffer, int size, uint16_t text_id));
void set_status_line_source(void (*draw)());

}  // namespace vx
