// The file selection dialog on the dialog layer: its items (by number, as the templates give
// them), filling the lists from the listing (file_listing.h), the drive test with its retry
// question, and what OK does with the name typed or chosen.
#include "toolkit/file_dialog.h"

#include "toolkit/colours.h"
#include "toolkit/dialog_template.h"
#include "toolkit/dialogs.h"
#include "toolkit/events.h"
#include "toolkit/file_listing.h"
#include "toolkit/internal/dialogs_internal.h"
#include "toolkit/list_box.h"
#include "toolkit/ports.h"
#include "toolkit/strings.h"
#include "toolkit/text_field.h"
#include "toolkit/toolkit.h"

#include "platform/dos/names.h"

#include <algorithm>
#include <vector>

namespace {

// The items of the dialog's template.
enum : int {
    kName = 1,
    kFiles = 2,
    kDirectories = 3,
    kPattern = 4,
    kDrives = 5,
    kOk = 6,
    kCancel = 7,
};

// Strings entries: rectangles and templates of the two variants, and the alerts.
enum : int {
    kOpenRect = 8,         // 9 its template
    kSaveRect = 10,        // 11 its template
    kMissingAlert = 12,    // 13: there is no such file; ^0 the path
    kReplaceAlert = 14,    // 15: 1 back to the dialog, 2 replace; ^0 the path
    kCannotReplace = 16,   // 17: the file cannot be replaced; ^0 the path
    kNotReadyAlert = 18,   // 19: 1 retry; ^0 the drive
    kUnreadableAlert = 56, // 57: the directory cannot be opened; ^0 its name
};

Place g_start; // the current drive and directory when the program started

struct FileDialog {
    bool save = false;
    Dialog* dialog = nullptr;
    TextField* name = nullptr;
    ListBox* files = nullptr;
    ListBox* directories = nullptr;
    TextField* pattern = nullptr;
    ListBox* drives = nullptr;
    Rect name_cells;                // item 1: the directory is drawn on the row below it
    std::vector<int> drive_of_line; // the drive (0 = A:) of each line of the drive list
    bool name_edited = false;
    bool directory_chosen = false;
    bool drawn = false; // the first update has drawn the dialog
};

// Drawing in the dialog's content with the pointer hidden.
class InDialog {
public:
    explicit InDialog(const FileDialog& fd) : saved_(port_get()) {
        port_set(&fd.dialog->window.port);
        ms_hide();
    }
    ~InDialog() {
        ms_show();
        port_set(saved_);
    }
    InDialog(const InDialog&) = delete;
    InDialog& operator=(const InDialog&) = delete;

private:
    Port* saved_;
};

// Changes to a list or field are refused while it shows the focus mark: the mark is taken off
// around them and put back.
class MarkOff {
public:
    MarkOff(FileDialog& fd, int item) : fd_(fd), off_(fd.dialog->focused == item) {
        if (off_) tk_internal::dialog_mark(fd_.dialog, false);
    }
    ~MarkOff() {
        if (off_) tk_internal::dialog_mark(fd_.dialog, true);
    }
    MarkOff(const MarkOff&) = delete;
    MarkOff& operator=(const MarkOff&) = delete;

private:
    FileDialog& fd_;
    bool off_;
};

std::string trimmed(const char* text) {
    std::string s = text ? text : "";
    std::size_t b = s.find_first_not_of(" \r\n");
    if (b == std::string::npos) return std::string();
    return s.substr(b, s.find_last_not_of(" \r\n") - b + 1);
}

std::string field_text(const TextField* field) {
    char* text = ed_get_text(field);
    std::string s = trimmed(text);
    mem_free(text);
    return s;
}

void set_field(FileDialog& fd, TextField* field, int item, const std::string& text) {
    MarkOff off(fd, item);
    ed_set_text(field, text.c_str());
    if (fd.drawn) ed_draw(field);
}

std::string drive_text(int drive) {
    return std::string(1, static_cast<char>('A' + drive)) + ":";
}

// An alert of the dialog with the path or name as its substitution text 0; -1 when it cannot
// be shown.
int alert(int rect_entry, const std::string& text) {
    return dlg_alert_entries(rect_entry, rect_entry + 1, text.c_str());
}

// The current directory, on the row under the name field, cut at the front to the dialog's
// width less 8 cells.
void draw_place(const FileDialog& fd) {
    if (!fd.drawn) return;
    std::string text = fsel_place_text(fsel_place());
    const Rect& b = fd.dialog->window.port.bounds;
    const int width = (b.right - b.left) / cell_width();
    const std::size_t room = static_cast<std::size_t>(std::max(width - 8, 4));
    if (text.size() > room) text = "..." + text.substr(text.size() - (room - 3));
    InDialog in(fd);
    Colours c = colour_pair(kDialogColours);
    colors_set(c.fg, c.bg);
    attr_set(0);
    text_mode_set(kTextInterface);
    const int y = fd.name_cells.bottom * cell_height();
    rect_clear(Rect{static_cast<int16_t>(y), 0, static_cast<int16_t>(y + cell_height()),
                    static_cast<int16_t>(b.right - b.left)});
    pen_move_to(y, fd.name_cells.left * cell_width());
    draw_text(text.c_str());
}

// Tests a drive, asking to retry while it is not ready; false when the user gives up.
bool drive_ready(int drive) {
    for (;;) {
        if (fsel_drive_ready(drive)) return true;
        if (alert(kNotReadyAlert, drive_text(drive)) != 1) return false;
    }
}

void select_current_drive(FileDialog& fd) {
    const int current = dos::current_drive();
    for (std::size_t i = 0; i < fd.drive_of_line.size(); ++i) {
        if (fd.drive_of_line[i] != current) continue;
        MarkOff off(fd, kDrives);
        lb_select(fd.drives, static_cast<int>(i) + 1, 0);
        if (fd.drawn) lb_draw(fd.drives);
    }
}

std::string selected(ListBox* list) {
    int n = std::abs(lb_selection(list));
    if (n == 0) return std::string();
    char* text = lb_get_text(list, n);
    std::string s = text ? text : "";
    mem_free(text);
    return s;
}

// Enters a directory of the list; an unreadable one is refused with the alert.
void enter(const std::string& name) {
    if (name.empty() || name == "." || name == "\\") return;
    if (!fsel_directory_readable(name)) {
        alert(kUnreadableAlert, name);
        return;
    }
    fsel_enter(name);
}

// Fills the lists: enters the directory chosen, then the files that match the pattern field
// and the directories, after the drive test; the name field is emptied.
void fill(FileDialog& fd) {
    if (fd.directory_chosen) enter(selected(fd.directories));
    fd.directory_chosen = false;
    std::string search = fsel_place_text(fsel_place());
    if (search.back() != '\\') search += '\\';
    search += field_text(fd.pattern);
    {
        MarkOff files_off(fd, kFiles);
        MarkOff directories_off(fd, kDirectories);
        lb_clear(fd.files);
        lb_clear(fd.directories);
        if (drive_ready(dos::current_drive())) {
            busy_begin();
            for (const std::string& f : fsel_files(search))
                lb_insert(fd.files, 0, f.c_str());
            for (const std::string& d : fsel_directories()) {
                lb_insert(fd.directories, 0, d.c_str());
            }
            busy_end();
            if (lb_count(fd.files) > 0) lb_select(fd.files, 1, 0);
            if (lb_count(fd.directories) > 0) lb_select(fd.directories, 1, 0);
        }
        if (fd.drawn) {
            lb_draw(fd.files);
            lb_draw(fd.directories);
        }
    }
    select_current_drive(fd);
    draw_place(fd);
    set_field(fd, fd.name, kName, "");
    fd.name_edited = false;
}

// Moves to a drive (after its test) and, when given, a directory on it; false when either
// cannot be done.
bool move_to(int drive, const std::string& directory) {
    if (drive != dos::current_drive()) {
        if (!drive_ready(drive) || !fsel_select_drive(drive)) return false;
    }
    if (directory.empty()) return true;
    return dos::change_directory(drive_text(drive) + directory) == 0;
}

bool listed_drive(const FileDialog& fd, int drive) {
    return std::find(fd.drive_of_line.begin(), fd.drive_of_line.end(), drive) !=
           fd.drive_of_line.end();
}

enum class Outcome { stay, cancel, chosen };

// What OK does with the name field: refill the lists, move, or end with a path.
Outcome ok(FileDialog& fd, std::string* path) {
    std::string name = field_text(fd.name);
    if (fd.directory_chosen) {
        fill(fd);
        return Outcome::stay;
    }
    if (fsel_has_wildcard(name)) {
        // A pattern typed as the name: it becomes the pattern, in its own directory if given.
        PathParts parts = fsel_split_path(name);
        int drive = parts.drive >= 0 ? parts.drive : dos::current_drive();
        if ((parts.drive < 0 || listed_drive(fd, drive)) && move_to(drive, parts.directory)) {
            set_field(fd, fd.pattern, kPattern, parts.name + parts.extension);
        }
        fill(fd);
        return Outcome::stay;
    }
    if (name.empty()) {
        if (fd.dialog->focused != kFiles || lb_count(fd.files) == 0) return Outcome::stay;
        name = selected(fd.files);
    }
    PathParts parts = fsel_split_path(name);
    if (parts.drive >= 0 && listed_drive(fd, parts.drive)) {
        if (!move_to(parts.drive, parts.directory)) return Outcome::stay;
        if ((parts.name + parts.extension).empty()) {
            fill(fd);
            return Outcome::stay;
        }
    }
    *path = fsel_full_path(name);
    // A directory typed as the name is entered.
    if (dos::is_directory(*path)) {
        if (!fsel_directory_readable(*path)) {
            alert(kUnreadableAlert, name);
        } else {
            dos::change_directory(*path);
            fill(fd);
        }
        return Outcome::stay;
    }
    const bool exists = dos::exists(*path);
    if (!fd.save) {
        if (exists) return Outcome::chosen;
        return alert(kMissingAlert, *path) == 0 ? Outcome::cancel : Outcome::stay;
    }
    if (!exists) return Outcome::chosen;
    switch (alert(kReplaceAlert, *path)) {
    case 0:
        return Outcome::cancel;
    case 2:
        break;
    default:
        return Outcome::stay;
    }
    // The caller writes over the file; the dialog only makes sure that it can.
    if (dos::access(*path, 2)) return Outcome::chosen;
    return alert(kCannotReplace, *path) == 0 ? Outcome::cancel : Outcome::stay;
}

// A click inside a list's lines (not on its scroll bar).
bool on_lines(const FileDialog& fd, const ListBox* list, const Event& e) {
    if (e.kind != kEvLeftDown) return false;
    Point p{static_cast<int16_t>(e.word1), static_cast<int16_t>(e.word2)};
    {
        InDialog in(fd);
        pt_to_local(&p.y, &p.x);
    }
    return pt_in_rect(list->rect, p);
}

// Opens the dialog and fills it; false when it cannot be made.
bool open(FileDialog& fd, const char* dialog_template, const char* pattern, const char* name) {
    const int rect_entry = fd.save ? kSaveRect : kOpenRect;
    int16_t r[4];
    if (!str_get_numbers(rect_entry, r, true)) return false;
    const char* layout = dialog_template;
    if (!layout) layout = str_get(rect_entry + 1, true);
    if (!layout) return false;
    fd.dialog = dlg_open(kDialogModal, Rect{r[0], r[1], r[2], r[3]}, nullptr, nullptr, layout);
    if (!dialog_template) str_release(rect_entry + 1);
    if (!fd.dialog) return false;
    void* objects[5] = {};
    int types[5] = {};
    for (int n = kName; n <= kDrives; ++n) {
        if (!dlg_get_item(fd.dialog, n, &types[n - 1], &objects[n - 1],
                          n == kName ? &fd.name_cells : nullptr)) {
            return false;
        }
    }
    const bool fields = types[kName - 1] == kItemTextField && types[kPattern - 1] == kItemTextField;
    auto list = [](int type) { return type == kItemListBox || type == kItemEditableList; };
    if (!fields || !list(types[kFiles - 1]) || !list(types[kDirectories - 1]) ||
        !list(types[kDrives - 1])) {
        return false;
    }
    fd.name = static_cast<TextField*>(objects[kName - 1]);
    fd.files = static_cast<ListBox*>(objects[kFiles - 1]);
    fd.directories = static_cast<ListBox*>(objects[kDirectories - 1]);
    fd.pattern = static_cast<TextField*>(objects[kPattern - 1]);
    fd.drives = static_cast<ListBox*>(objects[kDrives - 1]);

    // The pattern's drive and directory, else those of now; its name "*" and extension ".*"
    // when it has none.
    const Place here = fsel_place();
    PathParts parts = fsel_split_path(pattern ? pattern : "");
    if (parts.name.empty()) parts.name = "*";
    if (parts.extension.empty()) parts.extension = ".*";
    const int drive = parts.drive >= 0 ? parts.drive : here.drive;
    if (!fsel_select_drive(drive)) {
        fsel_restore_place(here);
    } else if (!parts.directory.empty()) {
        dos::change_directory(drive_text(drive) + parts.directory);
    }
    set_field(fd, fd.pattern, kPattern, parts.name + parts.extension);
    for (int d : fsel_drives()) {
        fd.drive_of_line.push_back(d);
        lb_insert(fd.drives, 0, drive_text(d).c_str());
    }
    fill(fd);
    set_field(fd, fd.name, kName, name ? name : "");
    return true;
}

std::optional<std::string> run(bool save, const char* dialog_template, const char* pattern,
                               const char* name) {
    const Place entry = fsel_place();
    FileDialog fd;
    fd.save = save;
    std::optional<std::string> result;
    if (open(fd, dialog_template, pattern, name)) {
        for (bool done = false; !done && tk_error() != 101;) {
            Event e;
            const int item = dlg_next(&e);
            switch (item) {
            case 0:
                if (e.kind == kEvUpdate && e.window == &fd.dialog->window) {
                    fd.drawn = true;
                    draw_place(fd);
                }
                break;
            case kName:
                if (e.kind == kEvKey) fd.name_edited = true;
                break;
            case kFiles:
                if (e.kind == kEvKey || on_lines(fd, fd.files, e)) {
                    set_field(fd, fd.name, kName, selected(fd.files));
                    fd.name_edited = false;
                    if (lb_selection(fd.files) < 0) {
                        std::string path;
                        Outcome o = ok(fd, &path);
                        if (o == Outcome::chosen) result = path;
                        done = o != Outcome::stay;
                    }
                }
                break;
            case kDirectories:
                if (e.kind == kEvKey || on_lines(fd, fd.directories, e)) {
                    if (fd.name_edited) set_field(fd, fd.name, kName, "");
                    fd.directory_chosen = true;
                    if (lb_selection(fd.directories) < 0) fill(fd);
                }
                break;
            case kPattern:
                if (e.kind == kEvKey) {
                    if (fd.name_edited) set_field(fd, fd.name, kName, "");
                    fd.name_edited = false;
                    fd.directory_chosen = true;
                }
                break;
            case kDrives:
                if (e.kind == kEvKey || on_lines(fd, fd.drives, e)) {
                    int line = std::abs(lb_selection(fd.drives));
                    if (line < 1 || line > static_cast<int>(fd.drive_of_line.size())) break;
                    const int drive = fd.drive_of_line[static_cast<std::size_t>(line - 1)];
                    if (drive != dos::current_drive() && move_to(drive, "")) fill(fd);
                    select_current_drive(fd);
                }
                break;
            case kOk: {
                std::string path;
                Outcome o = ok(fd, &path);
                if (o == Outcome::chosen) result = path;
                done = o != Outcome::stay;
                break;
            }
            case kCancel:
                done = true;
                break;
            default:
                break;
            }
        }
    }
    if (fd.dialog) dlg_destroy(fd.dialog);
    if (!fsel_restore_place(entry)) fsel_restore_place(g_start);
    return result;
}

} // namespace

void fsel_init() {
    g_start = fsel_place();
}

std::optional<std::string> filedlg_open(const char* dialog_template, const char* pattern,
                                        const char* name) {
    return run(false, dialog_template, pattern, name);
}

std::optional<std::string> filedlg_save(const char* dialog_template, const char* pattern,
                                        const char* name) {
    return run(true, dialog_template, pattern, name);
}
