// The runner's gallery: the shots of every tour written into a folder, one
// HTML page per language with links between the languages (plain HTML, no
// scripts, for a 1366-pixel-wide screen). Each run records its tour in the
// folder (TOUR.tour), so that tours run one after another into the same
// folder share the pages.
#pragma once
#include <string>
#include <vector>

namespace vx {

struct GalleryTour {
    std::string name;                    // a valid shot name: letters, digits, - and _
    std::vector<std::string> languages;  // in the order of the run
    bool language_folders = false;       // the shots are in DIR/LANG/, else in DIR
    std::vector<std::string> shots;      // in the order of the script, each once
};

// A tour's name from its script's path: the file name without its extension,
// every other character than letters, digits, - and _ as "-"; "keys" when
// there is no file.
std::string gallery_tour_name(const std::string& script_path);

// Records the tour in dir and writes dir/index-LANG.html for every language
// of the tours recorded there, and dir/index.html (the run's first
// language). False with *err when a file could not be written.
bool write_gallery(const std::string& dir, const GalleryTour& tour, std::string* err);

}  // namespace vx
