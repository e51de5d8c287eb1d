/*
 * Answers questions about drives, directories and files by asking DOS afresh on each call; nothing
 * is stored between calls. The state that matters is the current drive and directory of DOS
 * itself: the functions that enter, select or restore change it, and fsel_files with a relative
 * search and fsel_directories depend on it. A caller that browses therefore saves a Place with
 * fsel_place first and hands it to fsel_restore_place at the end. Both listings go through found,
 * which filters and sorts the names.
 */
#include "toolkit/file_listing.h"

#include "platform/dos/errors.h"
#include "platform/dos/names.h"
#include "platform/pc/bios.h"

#include <algorithm>

namespace {

bool separator(char c) {
    return c == '\\' || c == '/';
}

std::string drive_prefix(int drive) {
    return std::string(1, static_cast<char>('A' + drive)) + ":";
}

// The names a search finds whose directory bit is as asked.
std::vector<std::string> found(std::string_view search, uint8_t attributes, bool directories) {
    std::vector<std::string> names;
    dos::FindData entry;
    // The directory bit in a DOS search adds directories to the ordinary files instead of
    // selecting only them, so each entry's own attribute still has to be tested.
    for (int r = dos::find_first(search, attributes, entry); r == dos::kOk;
         r = dos::find_next(entry)) {
        bool is_directory = (entry.attributes & dos::kAttrDirectory) != 0;
        if (is_directory == directories) names.push_back(entry.name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

// "c:\dict\*.ans" gives drive 2, directory "\dict\", name "*" and extension ".ans". A character
// other than a letter before the colon is no drive and stays in the path.
PathParts fsel_split_path(std::string_view path) {
    PathParts parts;
    if (path.size() >= 2 && path[1] == ':') {
        char letter = path[0];
        if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 32);
        if (letter >= 'A' && letter <= 'Z') {
            parts.drive = letter - 'A';
            path.remove_prefix(2);
        }
    }
    std::size_t cut = path.find_last_of("\\/");
    if (cut != std::string_view::npos) {
        parts.directory = std::string(path.substr(0, cut + 1));
        path.remove_prefix(cut + 1);
    }
    // The extension starts at the last dot; a name that starts with its only dot has none.
    std::size_t dot = path.rfind('.');
    if (dot == std::string_view::npos || dot == 0) {
        parts.name = std::string(path);
    } else {
        parts.name = std::string(path.substr(0, dot));
        parts.extension = std::string(path.substr(dot));
    }
    return parts;
}

Place fsel_place() {
    Place place;
    place.drive = dos::current_drive();
    dos::current_directory(0, place.directory);
    return place;
}

bool fsel_restore_place(const Place& place) {
    if (!fsel_select_drive(place.drive)) return false;
    return dos::change_directory(drive_prefix(place.drive) + "\\" + place.directory) == dos::kOk;
}

std::string fsel_place_text(const Place& place) {
    return drive_prefix(place.drive) + "\\" + place.directory;
}

std::vector<int> fsel_drives() {
    std::vector<int> drives;
    for (int d = 0; d < 26; ++d) {
        if (dos::drive_exists(d)) drives.push_back(d);
    }
    return drives;
}

bool fsel_drive_ready(int drive) {
    if (drive < 0 || drive >= 26) return false;
    if (drive < 2) return bios::disk_verify(static_cast<uint8_t>(drive), 0, 0, 1, 1) == 0;
    int current = dos::current_drive();
    if (!fsel_select_drive(drive)) return false;
    // Selecting was only the test, so the drive that was current before is selected again.
    fsel_select_drive(current);
    return true;
}

bool fsel_select_drive(int drive) {
    if (!dos::drive_exists(drive)) return false;
    dos::select_drive(drive);
    // The drive is read back because that shows whether DOS really switched to it.
    return dos::current_drive() == drive;
}

std::vector<std::string> fsel_files(std::string_view search) {
    return found(search, dos::kAttrReadOnly, false);
}

std::vector<std::string> fsel_directories() {
    std::vector<std::string> names = found("*.*", dos::kAttrDirectory, true);
    // A root directory has no "." entry, which is how it is recognised. The "\" is put in front
    // after the sort, so it stays first whatever the names are.
    if (std::find(names.begin(), names.end(), ".") != names.end()) return names;
    std::vector<std::string> with_root(1, std::string(1, '\\'));
    with_root.insert(with_root.end(), names.begin(), names.end());
    return with_root;
}

bool fsel_directory_readable(std::string_view name) {
    std::string search;
    if (name == ".") {
        search = "*.*";
    } else if (name == "\\") {
        search = "\\*.*";
    } else {
        search = std::string(name) + "\\*.*";
    }
    dos::FindData entry;
    int r = dos::find_first(search, dos::kAttrDirectory, entry);
    // Finding no entry still means that the directory could be searched; other errors mean that it
    // could not.
    return r == dos::kOk || r == dos::kFileNotFound || r == dos::kNoMoreFiles;
}

int fsel_enter(std::string_view name) {
    if (name == "." || name == "\\" || name.empty()) return dos::kOk;
    Place here = fsel_place();
    if (name == "..") {
        std::string parent = here.directory;
        // "DICT\HINDI" becomes "DICT", and "DICT" becomes "", which with the "\" added below is
        // the root.
        std::size_t cut = parent.find_last_of('\\');
        parent = cut == std::string::npos ? std::string() : parent.substr(0, cut);
        return dos::change_directory(drive_prefix(here.drive) + "\\" + parent);
    }
    std::string target = fsel_place_text(here);
    if (!separator(target.back())) target += '\\';
    return dos::change_directory(target + std::string(name));
}

std::string fsel_full_path(std::string_view name) {
    if (name.size() >= 2 && name[1] == ':') return std::string(name);
    if (!name.empty() && name.front() == '/') return std::string(name);
    Place here = fsel_place();
    // In C:\DICT, "\A.ANS" becomes "C:\A.ANS", while "A.ANS" becomes "C:\DICT\A.ANS" below.
    if (!name.empty() && name.front() == '\\') return drive_prefix(here.drive) + std::string(name);
    std::string path = fsel_place_text(here);
    // The text of a root already ends in "\", as in "C:\", and must not get a second one.
    if (!separator(path.back())) path += '\\';
    return path + std::string(name);
}

bool fsel_has_wildcard(std::string_view name) {
    return name.find_first_of("*?") != std::string_view::npos;
}
