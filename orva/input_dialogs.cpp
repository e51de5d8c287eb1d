#include "orva/input_dialogs.h"

#include "orva/app_state.h"
#include "orva/input_settings.h"
#include "orva/internal/dialog_items.h"
#include "orva/value_checks.h"

#include "toolkit/dialogs.h"

using namespace orva_internal;

namespace {

// The input markers dialog: three levels of a kind radio group (three items) and a marker
// field, the three presets, OK, Cancel and Help.
constexpr int kMarkersRect = 182;
constexpr int kMarkersTemplate = 183;
constexpr int kExplanationRect = 184;
constexpr int kExplanations = 185; // 185 dictionary, 186 scripture, 187 plain text
constexpr int kPresetDictionaryItem = 13;
constexpr int kPresetPlainTextItem = 15;
constexpr int kMarkersOk = 16;
constexpr int kMarkersCancel = 17;
constexpr int kMarkersHelp = 18;

constexpr int kMarkersNotOpened = 1041;
constexpr int kMarkersSetUpFailed = 1043;
constexpr int kMarkerFieldFailed = 1045; // 1046, 1047, 1048 for levels 1, 2, 3

// The first item of a level's kind radios, and its marker field.
int kind_item(int level) {
    return 1 + 4 * level;
}
int marker_item(int level) {
    return 4 + 4 * level;
}

// The kind radio that shows a kind: kinds 4 to 6 are kinds 1 to 3 given by a character code.
int kind_radio(int kind) {
    return kind >= 1 && kind <= 6 ? (kind - 1) % 3 : 2;
}

class MarkersDialog : public DialogHandler {
public:
    MarkersDialog() : copy_(input_markers_of(the_doc)) {}

    bool taken() const { return taken_; }

    bool fill(Dialog* d) override {
        d_ = d;
        for (int level = 0; level < 3; ++level)
            if (!show_level(level)) return false;
        select_radio(d_, kPresetDictionaryItem, kPresetPlainTextItem,
                     kPresetDictionaryItem + copy_.input_kind - 1);
        explain();
        return true;
    }

    void redrawn(Dialog*) override { explain(); }

    bool act(Dialog*, int n, const Event&) override {
        if (n <= 12 && (n - 1) % 4 != 3) {
            choose_kind(n);
        } else if (n >= kPresetDictionaryItem && n <= kPresetPlainTextItem) {
            choose_preset(n - kPresetDictionaryItem + 1);
        } else if (n == kMarkersOk) {
            taken_ = take();
            return taken_ || app_failed();
        } else if (n == kMarkersCancel) {
            return true;
        } else if (n == kMarkersHelp) {
            show_item_help("A006");
        }
        return false;
    }

    const char* topic(int n) override {
        if (n >= 1 && n <= 12) return "A108";
        if (n >= kPresetDictionaryItem && n <= kMarkersOk) return "A079";
        if (n == kMarkersCancel) return "A043";
        if (n == kMarkersHelp) return "A044";
        return nullptr;
    }

private:
    void explain() {
        int kind = copy_.input_kind >= 1 && copy_.input_kind <= 3 ? copy_.input_kind : 1;
        draw_entry_text(d_, kExplanationRect, kExplanations + kind - 1);
    }

    void choose_kind(int item) {
        int level = (item - 1) / 4;
        int kind = (item - 1) % 4 + 1;
        copy_.levels[static_cast<std::size_t>(level)].kind = static_cast<int16_t>(kind);
        select_radio(d_, kind_item(level), kind_item(level) + 2, item);
    }

    // A preset: its levels and input kind, the fields filled again. False (with app_error)
    // when a field cannot be filled.
    bool choose_preset(int preset) {
        copy_ = input_preset(preset);
        select_radio(d_, kPresetDictionaryItem, kPresetPlainTextItem,
                     kPresetDictionaryItem + preset - 1);
        for (int level = 0; level < 3; ++level) {
            if (!show_level(level)) {
                app_error = kMarkerFieldFailed + 1 + level;
                return false;
            }
        }
        explain();
        return true;
    }

    // OK: true when the document took the markers; false with an alert when they cannot be
    // taken (the dialog stays), or with app_error when a field cannot be read.
    bool take() {
        std::array<std::string, 3> fields;
        for (int level = 0; level < 3; ++level) {
            if (!field_text(d_, marker_item(level), &fields[static_cast<std::size_t>(level)])) {
                app_error = kMarkerFieldFailed + 1 + level;
                return false;
            }
        }
        InputMarkersProblem p = apply_input_markers(the_doc, copy_, fields);
        if (p.kind == InputMarkersProblem::no_record_marker) {
            alert_no_record_marker(kMarkerFieldFailed);
        } else if (p.kind == InputMarkersProblem::not_a_marker) {
            alert_not_a_marker(p.text, kMarkerFieldFailed + p.level);
        }
        return p.kind == InputMarkersProblem::none;
    }

    // A level's kind radio and marker; a level given by a character code cannot be edited
    // here (nor can any level of plain text).
    bool show_level(int level) {
        const InputLevel& l = copy_.levels[static_cast<std::size_t>(level)];
        select_radio(d_, kind_item(level), kind_item(level) + 2,
                     kind_item(level) + kind_radio(l.kind));
        bool editable = !is_code_kind(l.kind);
        for (int n = kind_item(level); n <= marker_item(level); ++n)
            enable_item(d_, n, editable);
        return set_field_text(d_, marker_item(level), l.marker);
    }

    Dialog* d_ = nullptr;
    InputMarkers copy_;
    bool taken_ = false;
};

// The input files dialog.
constexpr int kFilesRect = 188;
constexpr int kFilesTemplate = 189;
constexpr int kFilesList = 1;
constexpr int kListFileField = 4;
constexpr int kFilesOk = 6;
constexpr int kFilesCancel = 7;
constexpr int kFilesNotOpened = 1042;
constexpr int kFilesSetUpFailed = 1044;

// The radio of each input mode: 2, 3 and 5.
constexpr int kModeItems[4] = {0, 2, 3, 5};

int mode_of_item(int item) {
    for (int mode = 1; mode <= 3; ++mode)
        if (kModeItems[mode] == item) return mode;
    return 0;
}

void show_mode(Dialog* d, int mode) {
    for (int m = 1; m <= 3; ++m)
        set_item_on(d, kModeItems[m], m == mode);
    enable_item(d, kFilesList, mode == 3);
    enable_item(d, kListFileField, mode == 2);
}

class FilesDialog : public DialogHandler {
public:
    FilesDialog()
        : mode_(the_doc.input_mode >= 1 && the_doc.input_mode <= 3 ? the_doc.input_mode : 1) {}

    bool fill(Dialog* d) override {
        bool ok = set_field_text(d, kListFileField, the_doc.input_file.value_or("")) &&
                  set_list_lines(d, kFilesList, the_doc.input_files);
        show_mode(d, mode_);
        return ok;
    }
    bool act(Dialog* d, int n, const Event&) override {
        if (int m = mode_of_item(n)) {
            mode_ = m;
            show_mode(d, mode_);
            return false;
        }
        if (n == kFilesCancel) return true;
        if (n != kFilesOk) return false;
        std::string list_file;
        WordList names;
        if (!field_text(d, kListFileField, &list_file) || !list_lines(d, kFilesList, &names)) {
            app_error = kFilesSetUpFailed;
            return true;
        }
        std::string bad = apply_input_files(the_doc, mode_, list_file, names);
        if (bad.empty()) return true;
        alert_name_with_blank(bad, kFilesSetUpFailed);
        return false;
    }
    const char* topic(int n) override {
        if (n == kFilesCancel) return "A043";
        return n >= 1 && n <= kFilesOk ? "A110" : nullptr;
    }

private:
    int mode_;
};

} // namespace

bool input_markers_dialog() {
    MarkersDialog dialog;
    run_dialog(kDialogModal, kMarkersRect, kMarkersTemplate, kMarkersNotOpened, kMarkersSetUpFailed,
               dialog);
    return dialog.taken();
}

void input_files_dialog() {
    FilesDialog dialog;
    run_dialog(kDialogModal, kFilesRect, kFilesTemplate, kFilesNotOpened, kFilesSetUpFailed,
               dialog);
}
