#include "host/movie.h"

#include <cstdio>
#include <cstring>

#include "host/keyring.h"
#include "host/platform.h"

namespace vx {

Movie g_movie;

void movie_reset() {
    std::memset(&g_movie, 0, sizeof g_movie);
    movie_set_path(MOVIE_FILE);
}

void movie_set_path(const char* path) {
    std::snprintf(g_movie.path, sizeof g_movie.path, "%s", path ? path : MOVIE_FILE);
}

int movie_state() { return g_movie.state; }

bool movie_file_exists() {
    FILE* f = std::fopen(g_movie.path, "rb");
    if (!f) return false;
    std::fclose(f);
    return true;
}

void movie_record_hook(int32_t v) {
    if (g_movie.state != MOVIE_RECORDING) return;
    FILE* f = std::fopen(g_movie.path, "ab");
    if (!f) return;
    uint32_t t = uint32_t(g_movie.tick);
    unsigned char rec[5] = {uint8_t(v & 0xFF), uint8_t(t), uint8_t(t >> 8), uint8_t(t >> 16), uint8_t(t >> 24)};
    std::fwrite(rec, 1, sizeof rec, f);
    std::fclose(f);
}

static void checks_changed() {
    if (g_platform)
        g_platform->movie_checks_changed(g_movie.state == MOVIE_PLAYING, g_movie.state == MOVIE_RECORDING);
}

void movie_step() {
    g_movie.tick += 1;
    if (g_movie.state != MOVIE_PLAYING || g_movie.tick < g_movie.next_event_tick) return;
    if (g_movie.position != 0) push_key(g_movie.pending_key);
    FILE* f = std::fopen(g_movie.path, "rb");
    if (!f) return;
    int b = EOF;
    if (std::fseek(f, g_movie.position, SEEK_SET) == 0) b = std::fgetc(f);
    if (b != EOF) {
        g_movie.pending_key = b;
        unsigned char t[4];
        size_t n = std::fread(t, 1, 4, f);
        // A short last record sets only the bytes that could be read.
        uint32_t tick = uint32_t(g_movie.next_event_tick);
        for (size_t i = 0; i < n; ++i) tick = (tick & ~(0xFFu << (8 * i))) | (uint32_t(t[i]) << (8 * i));
        g_movie.next_event_tick = int32_t(tick);
        g_movie.position = std::ftell(f);
    } else if (g_movie.position != 0) {
        g_movie.position = 0;
        g_movie.tick = 0;
        g_movie.next_event_tick = 0;
        if (g_movie.one_pass) {
            g_movie.state = MOVIE_IDLE;
            checks_changed();
        } else if (power_state() == POWER_RUNNING) {
            push_key(0);
        }
    }
    std::fclose(f);
}

void movie_play() {
    if (g_movie.state == MOVIE_RECORDING) return;
    if (g_movie.state == MOVIE_IDLE && !movie_file_exists()) {
        if (g_platform) g_platform->message_box("Movie not found.", "Warning", Box::Stop);
        return;
    }
    if (power_state() == POWER_RUNNING) push_key(0);
    g_movie.state = g_movie.state == MOVIE_IDLE ? MOVIE_PLAYING : MOVIE_IDLE;
    g_movie.tick = 0;
    g_movie.position = 0;
    g_movie.next_event_tick = 0;
    checks_changed();
}

void movie_record() {
    if (g_movie.state == MOVIE_PLAYING) return;
    if (g_movie.state == MOVIE_IDLE) {
        if (movie_file_exists()) {
            if (!g_platform || !g_platform->ask_yes_no("Delete existing movie?", "Warning")) return;
        }
        std::remove(g_movie.path);
        if (power_state() == POWER_RUNNING) push_key(0);
    }
    g_movie.state = g_movie.state == MOVIE_IDLE ? MOVIE_RECORDING : MOVIE_IDLE;
    g_movie.tick = 0;
    checks_changed();
}

void movie_delete() {
    if (g_movie.state != MOVIE_IDLE) return;
    if (!movie_file_exists()) return;
    if (g_platform && g_platform->ask_yes_no("Delete existing movie?", "Warning")) std::remove(g_movie.path);
}

}  // namespace vx
