// Movie recorder and player: pushed keys with their times in a file of
// 5-byte records (key byte, movie tick as 4 bytes little-endian).
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace vx {

enum MovieState { MOVIE_IDLE = 0, MOVIE_RECORDING = 1, MOVIE_PLAYING = 2 };

struct Movie {
    int state = MOVIE_IDLE;
    int32_t tick = 0;             // 50 ms steps
    size_t position = 0;          // offset of the next record; 0 = at the start
    int32_t next_event_tick = 0;
    int32_t pending_key = 0;
    bool one_pass = false;        // stop at the end of the movie instead of starting over
    std::string path;
    std::vector<uint8_t> data;    // the movie being played, read whole when playing starts
    FILE* out = nullptr;          // the recording, open while recording
    bool write_failed = false;    // a record could not be written
    int write_errno = 0;          // why
};

extern Movie g_movie;

constexpr const char* MOVIE_FILE = "VORNAXmv.dat";
constexpr size_t MOVIE_MAX_BYTES = size_t(64) << 20;

void movie_reset();                   // program start: idle, default file
void movie_set_path(const char* path);
void movie_record_hook(int32_t value);
void movie_step();                    // timer 2
void movie_play();                    // menu command 92
void movie_record();                  // menu command 93
void movie_delete();                  // menu command 91
int movie_state();
bool movie_file_exists();             // a regular file is at the movie path
std::string movie_full_path();        // the movie path from the root, for messages

// For the runner: play these bytes as the movie (idle only), and start
// recording into the movie path without asking, refusing anything but a
// regular file there. Both answer false with the reason in *why.
bool movie_play_bytes(std::vector<uint8_t> bytes, std::string* why);
bool movie_record_into_path(std::string* why);
// Ends a recording (the file is closed); false when a record was lost, with
// the reason in *why.
bool movie_finish(std::string* why = nullptr);

}  // namespace vx
