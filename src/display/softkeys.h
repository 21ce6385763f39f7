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

}  // namespace vx
