// Writes seed inputs for the fuzz targets, made by the firmware itself:
//   make_seeds DIR   -> DIR/<target>/<name> for param_packet, result_memory,
//                       picture and movie.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "display/picture.h"
#include "headless/headless.h"
#include "host/hw.h"
#include "host/keyring.h"
#include "host/movie.h"
#include "params/params.h"
#include "results/memory.h"

using namespace vx;
namespace fs = std::filesystem;

namespace {

void put(const fs::path& dir, const char* target, const char* name, const std::vector<uint8_t>& bytes) {
    fs::create_directories(dir / target);
    const fs::path p = dir / target / name;
    FILE* f = std::fopen(p.c_str(), "wb");
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0) {
        std::perror(p.c_str());
        std::exit(1);
    }
}

void le16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
void le32(std::vector<uint8_t>& out, uint32_t v) {
    le16(out, v & 0xFFFF);
    le16(out, v >> 16);
}

// The directory and the used result words after a boot with the demo results.
std::vector<uint8_t> result_image(int entries, uint16_t last_state) {
    std::vector<uint8_t> out;
    uint32_t end = RESULT_BASE;
    for (int i = 0; i < RESULT_ENTRIES; ++i) {
        ResultEntry e = i < entries ? g_results.dir[i] : ResultEntry{};
        if (i == entries - 1) e.state = last_state;
        if (i < entries) end = e.end;
        le16(out, e.state);
        le16(out, e.spare);
        le32(out, e.start);
        le32(out, e.end);
    }
    for (uint32_t w = RESULT_BASE; w < end; ++w) le16(out, uint16_t(read_word(int32_t(w))));
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_seeds DIR\n");
        return 2;
    }
    const fs::path dir = argv[1];

    HeadlessHost host;
    host.start();
    host.keys("POWER wait=3000");

    // The parameters of this build as one packet, and the leading packet of
    // the first demo result.
    {
        std::vector<uint16_t> words(PACKET_WORDS);
        param_write_packet(words.data(), PACKET_WORDS, nullptr, nullptr, 0);
        std::vector<uint8_t> bytes;
        for (int i = 0; i < words[0] && i < PACKET_WORDS; ++i) le16(bytes, words[i]);
        put(dir, "param_packet", "defaults", bytes);
    }

    // Results as the firmware stores them: the parameter packets, then a
    // data packet; three of them when there are no built-in ones.
    for (int i = used_entries(); i < 3; ++i) {
        if (begin_result(0) != 2) break;
        const uint16_t data[8] = {8, uint16_t(0x41 + i), 1, 2, 3, 4, 5, uint16_t(i)};
        append_packet(data);
        set_current_stored();
    }

    // Up to three results (smaller seeds), the last also as interrupted.
    int n = used_entries() < 3 ? used_entries() : 3;
    put(dir, "result_memory", "stored", result_image(n, RS_STORED));
    put(dir, "result_memory", "interrupted", result_image(n, RS_INTERRUPTED));
    put(dir, "result_memory", "one_interrupted", result_image(1, RS_INTERRUPTED));

    // Built-in pictures no larger than 2 KB, placed at (0, 0).
    int pictures = 0;
    for (const PictureRecord* p = PICTURE_TABLE; p->id != 0 && pictures < 4; ++p) {
        if (p->size > 2048) continue;
        std::vector<uint8_t> bytes(4, 0);
        bytes.insert(bytes.end(), p->bitmap, p->bitmap + p->size);
        put(dir, "picture", std::to_string(p->id).c_str(), bytes);
        ++pictures;
    }

    // A recorded session: on, into the settings and back, off.
    host.keys("POWER wait=3000");
    host.stop();
    const fs::path movie = dir / "movie" / "settings";
    fs::create_directories(movie.parent_path());
    HeadlessHost rec;
    rec.start();
    movie_set_path(movie.c_str());
    std::string why;
    if (!movie_record_into_path(&why)) {
        std::fprintf(stderr, "%s\n", why.c_str());
        return 1;
    }
    rec.keys("POWER wait=3000 DOWN DOWN ENTER wait=500 DOWN ENTER ESC ESC UP:1200 POWER wait=3000");
    if (!movie_finish(&why)) {
        std::fprintf(stderr, "%s\n", why.c_str());
        return 1;
    }
    return 0;
}
