// Movie recorder and player: pushed keys with their times in a file of
// 5-byte records (key byte, movie tick as 4 bytes little-endian).
#pragma once
#include <cstdint>

namespace vx {

enum MovieState { MOVIE_IDLE = 0, MOVIE_RECORDING = 1, MOVIE_PLAYING = 2 };

struct Movie {
    int state;
    int32_t tick;            // 50 ms steps
    long position;           // offset of the next record; 0 = at the start
    int32_t next_event_tick;
    int32_t pending_key;
    bool one_pass;           // stop at the end of the file instead of starting over
    char path[512];
};

extern Movie g_movie;

constexpr const char* MOVIE_FILE = "VORNAXmv.dat";

void movie_reset();                   // program start: idle, default file
void movie_set_path(const char* path);
void movie_record_hook(int32_t value);
void movie_step();                    // timer 2
void movie_play();                    // menu command 92
void movie_record();                  // menu command 93
void movie_delete();                  // menu command 91
int movie_state();
bool movie_file_exists();

}  // namespace vx
