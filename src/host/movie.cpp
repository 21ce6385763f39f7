/*
 * Records pushed keys with their times to a file and plays such records back through push_key,
 * with all state in g_movie. The timer step advances one tick counter for both: recording stamps
 * keys with it, playback compares it with the time of the record read ahead. Playback works from
 * bytes in memory, recording writes through an open file. Either starts only from idle with the
 * tick at 0, so times count from the start.
 */
#include "host/movie.h"

#include <cerrno>
#include <cstring>

#include "host/files.h"
#include "host/keyring.h"
#include "host/platform.h"

namespace vx {

Movie g_movie;

static void note_write_failure() {
    // Only the first errno is kept, so later failures don't hide the cause that movie_finish
    // reports.
    if (!g_movie.write_failed) g_movie.write_errno = errno;
    g_movie.write_failed = true;
}

static void close_recording() {
    if (!g_movie.out) return;
    // Closing can still fail on buffered data, which counts as a lost record; the stream is
    // unusable afterwards either way, so the pointer is cleared.
    if (std::fclose(g_movie.out) != 0) note_write_failure();
    g_movie.out = nullptr;
}

void movie_reset() {
    // Must come before the assignment, which would drop the only pointer to an open file.
    close_recording();
    g_movie = Movie{};
    g_movie.path = MOVIE_FILE;
}

void movie_set_path(const char* path) { g_movie.path = path ? path : MOVIE_FILE; }

int movie_state() { return g_movie.state; }

std::string movie_full_path() { return absolute_path(g_movie.path); }

// A message of the movie commands: its text, then the file it is about.
static void movie_message(const std::string& text) {
    if (g_platform) g_platform->message_box((text + "\n\n" + movie_full_path()).c_str(), "Warning", Box::Stop);
}

bool movie_file_exists() { return path_kind(g_movie.path.c_str()) == PathKind::Regular; }

void movie_record_hook(int32_t v) {
    if (g_movie.state != MOVIE_RECORDING) return;
    if (!g_movie.out) {
        // The file is made by the first key, as appending would make it; a
        // key that finds it impossible is lost, and the next one tries again.
        std::string why;
        g_movie.out = create_regular_file(g_movie.path.c_str(), &why);
        if (!g_movie.out) {
            note_write_failure();
            return;
        }
    }
    uint32_t t = uint32_t(g_movie.tick);
    // Only the low byte of the key is kept: key 65 at tick 300 (0x12C) becomes 41 2C 01 00 00 in
    // hex.
    unsigned char rec[5] = {uint8_t(v & 0xFF), uint8_t(t), uint8_t(t >> 8), uint8_t(t >> 16), uint8_t(t >> 24)};
    // Flushed per key, so that the file holds every key even if the
    // program ends without stopping the recording.
    if (std::fwrite(rec, 1, sizeof rec, g_movie.out) != sizeof rec || std::fflush(g_movie.out) != 0)
        note_write_failure();
}

static void checks_changed() {
    if (g_platform)
        g_platform->movie_checks_changed(g_movie.state == MOVIE_PLAYING, g_movie.state == MOVIE_RECORDING);
}

void movie_step() {
    g_movie.tick += 1;
    // Each due step pushes the key read earlier, then reads the next record. With keys at ticks 3
    // and 3, step 1 only loads the first, step 3 pushes it and step 4 pushes the second.
    if (g_movie.state != MOVIE_PLAYING || g_movie.tick < g_movie.next_event_tick) return;
    if (g_movie.position != 0) {
        if (g_platform) g_platform->movie_pushed(g_movie.pending_key);
        push_key(g_movie.pending_key);
    }
    const std::vector<uint8_t>& d = g_movie.data;
    if (g_movie.position < d.size()) {
        size_t p = g_movie.position;
        g_movie.pending_key = d[p++];
        // A short last record sets only the bytes that could be read.
        uint32_t tick = uint32_t(g_movie.next_event_tick);
        // Bytes not read keep the previous time: after tick 300 (0x12C), a lone last byte 0x40
        // gives 0x140, or 320.
        for (size_t i = 0; i < 4 && p < d.size(); ++i, ++p)
            tick = (tick & ~(0xFFu << (8 * i))) | (uint32_t(d[p]) << (8 * i));
        g_movie.next_event_tick = int32_t(tick);
        g_movie.position = p;
    } else if (g_movie.position != 0) {
        // Position 0 makes the next playing step load the first record without pushing the old key
        // again.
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
}

// Any state but idle ends up idle here, so callers rule out recording first; otherwise its file
// would stay open. The data must be loaded before a start.
static void toggle_playing() {
    if (power_state() == POWER_RUNNING) push_key(0);
    g_movie.state = g_movie.state == MOVIE_IDLE ? MOVIE_PLAYING : MOVIE_IDLE;
    g_movie.tick = 0;
    g_movie.position = 0;
    g_movie.next_event_tick = 0;
    if (g_movie.state == MOVIE_IDLE) g_movie.data.clear();
    checks_changed();
}

void movie_play() {
    if (g_movie.state == MOVIE_RECORDING) return;
    if (g_movie.state == MOVIE_IDLE) {
        // Read whole at the start: the player never opens anything but a
        // regular file, and never again while it plays.
        std::string why;
        if (!movie_file_exists()) {
            movie_message("Movie not found.");
            return;
        }
        if (!read_whole_file(movie_full_path().c_str(), MOVIE_MAX_BYTES, false, &g_movie.data, &why)) {
            if (g_platform) g_platform->message_box(("Cannot read the movie: " + why).c_str(), "Warning", Box::Stop);
            return;
        }
    }
    toggle_playing();
}

bool movie_play_bytes(std::vector<uint8_t> bytes, std::string* why) {
    if (g_movie.state != MOVIE_IDLE) {
        *why = "a movie is already playing or recording";
        return false;
    }
    // With no bytes movie_step would reach neither of its branches, and the movie would never end,
    // even with one_pass set.
    if (bytes.empty()) {
        *why = "the movie is empty";
        return false;
    }
    g_movie.data = std::move(bytes);
    toggle_playing();
    return true;
}

// Takes over the open file; null leaves it to movie_record_hook to create one.
static void start_recording(FILE* out) {
    g_movie.out = out;
    g_movie.write_failed = false;
    g_movie.write_errno = 0;
    // Pushed before the state changes, while movie_record_hook still ignores keys, so this 0 can't
    // become the first record.
    if (power_state() == POWER_RUNNING) push_key(0);
    g_movie.state = MOVIE_RECORDING;
    g_movie.tick = 0;
    checks_changed();
}

bool movie_record_into_path(std::string* why) {
    if (g_movie.state != MOVIE_IDLE) {
        *why = "a movie is already playing or recording";
        return false;
    }
    // Created at once, so the caller learns of an unusable path before any key is lost.
    FILE* f = create_regular_file(g_movie.path.c_str(), why);
    if (!f) return false;
    start_recording(f);
    return true;
}

bool movie_finish(std::string* why) {
    // Closed first, so that a failure in the last flush is part of the answer. A failure stays on
    // record until the next recording or reset, even if later keys were written.
    close_recording();
    if (g_movie.state == MOVIE_RECORDING) {
        g_movie.state = MOVIE_IDLE;
        g_movie.tick = 0;
        checks_changed();
    }
    if (g_movie.write_failed && why) *why = movie_full_path() + ": " + std::strerror(g_movie.write_errno);
    return !g_movie.write_failed;
}

static bool ask_delete() {
    // Without a platform the answer is no, and nothing is deleted.
    return g_platform && g_platform->ask_yes_no(("Delete existing movie?\n\n" + movie_full_path()).c_str(), "Warning");
}

void movie_record() {
    if (g_movie.state == MOVIE_PLAYING) return;
    if (g_movie.state == MOVIE_RECORDING) {
        std::string why;
        if (!movie_finish(&why) && g_platform)
            g_platform->message_box(("Some keys of the movie could not be written: " + why).c_str(), "Warning",
                                    Box::Stop);
        return;
    }
    // Only a regular file is ever replaced; anything else at the path is
    // refused and left alone.
    PathKind kind = path_kind(g_movie.path.c_str());
    if (kind != PathKind::Missing && kind != PathKind::Regular) {
        if (g_platform)
            g_platform->message_box(("Cannot record the movie: " + movie_full_path() + " is not a regular file.").c_str(),
                                    "Warning", Box::Stop);
        return;
    }
    if (kind == PathKind::Regular) {
        if (!ask_delete()) return;
        remove_regular_file(g_movie.path.c_str());
    }
    // No file exists for this recording until its first key, so stopping before one creates none.
    start_recording(nullptr);
}

void movie_delete() {
    // While recording, the file at the path may be the one still open for writing.
    if (g_movie.state != MOVIE_IDLE) return;
    if (!movie_file_exists()) return;
    if (ask_delete()) remove_regular_file(g_movie.path.c_str());
}

}  // namespace vx
