/*
 * Turns the shots of a tour into static HTML pages and keeps a small text record of the tour
 * beside them. A run first writes its own record, then reads back those that other runs left in
 * the same folder, and rebuilds the index pages from the whole set. The folder is thus the state
 * shared between runs. Names read from a record are checked first, because they go unescaped into
 * HTML and links.
 */
#include "gallery.h"

#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "host/files.h"
#include "host/key_script.h"
#include "host/lcd.h"

namespace vx {

namespace {

constexpr size_t MANIFEST_MAX_BYTES = size_t(1) << 20;
// A record past SHOTS_MAX or LANGUAGES_MAX is left out whole; past TOURS_MAX, further files are
// simply not listed.
constexpr int TOURS_MAX = 200, SHOTS_MAX = 2000, LANGUAGES_MAX = 16;

bool write_file(const std::string& path, const std::string& text, std::string* err) {
    FILE* f = create_regular_file(path.c_str(), err);
    if (!f) return false;
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // fclose stands first in the test so that the file is closed even after a short write; it also
    // reports buffered data that could not be written out.
    ok = std::fclose(f) == 0 && ok;
    if (!ok) *err = quote_for_message(path, 400) + ": could not be written";
    return ok;
}

std::string manifest(const GalleryTour& t) {
    std::string s = "# vornax-cli --gallery: the shots of one tour\nlanguages";
    for (const std::string& l : t.languages) s += " " + l;
    s += t.language_folders ? "\nfolders 1\n" : "\nfolders 0\n";
    for (const std::string& n : t.shots) s += "shot " + n + "\n";
    return s;
}

// A recorded tour, or false when the file is not one (it is then left out).
bool read_manifest(const std::string& path, const std::string& name, GalleryTour* t) {
    std::vector<uint8_t> bytes;
    std::string why;
    if (!read_whole_file(path.c_str(), MANIFEST_MAX_BYTES, false, &bytes, &why)) return false;
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    *t = GalleryTour{name, {}, false, {}};
    while (!text.empty()) {
        // A last line without a newline ends with the text. For "folders 1", end is 9 and min(10,
        // 9) characters are removed, since remove_prefix must not go past the size.
        const size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        if (line.empty() || line[0] == '#') continue;
        const size_t space = line.find(' ');
        const std::string_view key = line.substr(0, space), rest = space == line.npos ? "" : line.substr(space + 1);
        if (key == "languages") {
            for (std::string_view r = rest; !r.empty();) {
                const size_t s = std::min(r.find(' '), r.size());
                // One bad name or a seventeenth language rejects the whole record.
                if (!valid_shot_name(r.substr(0, s)) || t->languages.size() >= LANGUAGES_MAX) return false;
                t->languages.emplace_back(r.substr(0, s));
                r.remove_prefix(std::min(s + 1, r.size()));
            }
        } else if (key == "folders") {
            t->language_folders = rest == "1";
        } else if (key == "shot") {
            if (!valid_shot_name(rest) || t->shots.size() >= SHOTS_MAX) return false;
            t->shots.emplace_back(rest);
        } else {
            return false;
        }
    }
    // Without a language there is no page that could show the tour's shots.
    return !t->languages.empty();
}

// Every tour recorded in dir (the run's own as given), by name.
std::vector<GalleryTour> recorded_tours(const std::string& dir, const GalleryTour& own) {
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (const dirent* e = readdir(d)) {
            const std::string_view n = e->d_name;
            // Something must stand before the ending: "a.tour" gives "a", a bare ".tour" is
            // skipped.
            if (n.size() > 5 && n.substr(n.size() - 5) == ".tour" && valid_shot_name(n.substr(0, n.size() - 5)) &&
                names.size() < TOURS_MAX)
                names.emplace_back(n.substr(0, n.size() - 5));
        }
        closedir(d);
    }
    // The own tour can be missing here when the folder could not be opened or TOURS_MAX names were
    // taken before its file came up.
    if (std::find(names.begin(), names.end(), own.name) == names.end()) names.push_back(own.name);
    // readdir promises no order; sorting keeps the pages alike from run to run.
    std::sort(names.begin(), names.end());
    std::vector<GalleryTour> tours;
    for (const std::string& n : names) {
        GalleryTour t;
        if (n == own.name)
            tours.push_back(own);
        else if (read_manifest(dir + "/" + n + ".tour", n, &t))
            tours.push_back(t);
    }
    return tours;
}

// Builds the page for lang as one string: languages becomes the row of links, with lang itself in
// bold, and tours the row of jumps and the sections they lead to. Image paths are relative to the
// page, so the folder can be moved as a whole.
std::string page(const std::vector<GalleryTour>& tours, const std::vector<std::string>& languages,
                 const std::string& lang) {
    const std::string w = std::to_string(LCD_W * 2), h = std::to_string(LCD_H * 2);
    std::string s =
        "<!DOCTYPE html>\n<html lang=\"" + lang +
        "\">\n<head>\n<meta charset=\"utf-8\">\n<title>VORNAX screens (" + lang +
        ")</title>\n<style>\n"
        "body { font-family: sans-serif; margin: 16px; max-width: 1330px; }\n"
        "nav { margin: 8px 0 16px; } nav a, nav b { margin-right: 12px; }\n"
        ".shots { display: flex; flex-wrap: wrap; gap: 16px; }\n"
        "figure { margin: 0; } figcaption { font-family: monospace; padding: 4px 0; }\n"
        "img { image-rendering: pixelated; display: block; border: 1px solid #999; }\n"
        "</style>\n</head>\n<body>\n<h1>VORNAX screens</h1>\n<nav>Language:";
    for (const std::string& l : languages)
        s += l == lang ? " <b>" + l + "</b>" : " <a href=\"index-" + l + ".html\">" + l + "</a>";
    s += "</nav>\n<nav>Tours:";
    for (const GalleryTour& t : tours) s += " <a href=\"#" + t.name + "\">" + t.name + "</a>";
    s += "</nav>\n";
    for (const GalleryTour& t : tours) {
        s += "<h2 id=\"" + t.name + "\">" + t.name + "</h2>\n";
        // The heading is written before this test, so the jump link still has a target when the
        // tour has no shots in lang.
        if (std::find(t.languages.begin(), t.languages.end(), lang) == t.languages.end()) {
            s += "<p>Not shot in this language.</p>\n";
            continue;
        }
        const std::string folder = t.language_folders ? lang + "/" : "";
        s += "<div class=\"shots\">\n";
        for (const std::string& n : t.shots)
            s += "<figure><img src=\"" + folder + n + ".png\" width=\"" + w + "\" height=\"" + h + "\" alt=\"" + n +
                 "\"><figcaption>" + n + "</figcaption></figure>\n";
        s += "</div>\n";
    }
    s += "</body>\n</html>\n";
    return s;
}

}  // namespace

std::string gallery_tour_name(const std::string& script_path) {
    if (script_path.empty() || script_path == "-") return "keys";
    // Without a slash find_last_of gives npos, and npos + 1 is 0, so the whole path is the name.
    // "tours/a.b.txt" becomes "a.b" here and "a-b" at the end; dot > 0 keeps a name such as
    // ".keys" from becoming empty.
    std::string n = script_path.substr(script_path.find_last_of('/') + 1);
    if (const size_t dot = n.rfind('.'); dot != std::string::npos && dot > 0) n.resize(dot);
    if (n.size() > SHOT_NAME_MAX) n.resize(SHOT_NAME_MAX);
    for (char& c : n)
        if (!valid_shot_name(std::string_view(&c, 1))) c = '-';
    return n.empty() ? "keys" : n;
}

// tour.languages must not be empty, as its first entry picks the page for index.html. The first
// failed write ends the work, and files written before it stay.
bool write_gallery(const std::string& dir, const GalleryTour& tour, std::string* err) {
    if (!write_file(dir + "/" + tour.name + ".tour", manifest(tour), err)) return false;
    const std::vector<GalleryTour> tours = recorded_tours(dir, tour);
    std::vector<std::string> languages;
    for (const GalleryTour& t : tours)
        for (const std::string& l : t.languages)
            if (std::find(languages.begin(), languages.end(), l) == languages.end()) languages.push_back(l);
    // Pages of languages this run did not shoot are rewritten too, so that they link to its tour
    // and languages.
    for (const std::string& l : languages)
        if (!write_file(dir + "/index-" + l + ".html", page(tours, languages, l), err)) return false;
    return write_file(dir + "/index.html", page(tours, languages, tour.languages.front()), err);
}

}  // namespace vx
