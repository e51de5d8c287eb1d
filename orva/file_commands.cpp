#include "orva/file_commands.h"

#include "orva/alerts.h"
#include "orva/ans_read.h"
#include "orva/ans_write.h"
#include "orva/app_state.h"
#include "orva/document.h"
#include "orva/entry_dialog.h"
#include "orva/help_topic.h"
#include "orva/internal/answer_file.h"
#include "orva/internal/entry_text.h"
#include "orva/program_window.h"

#include "platform/dos/names.h"
#include "toolkit/dialog_template.h"
#include "toolkit/file_dialog.h"
#include "toolkit/strings.h"
#include "toolkit/text_field.h"
#include "toolkit/toolkit.h"

#include <optional>
#include <string>

using orva_internal::answer_file_name;
using orva_internal::shown_name;

namespace {

// Strings-file entries of the questions and dialogs, and the application errors for those
// that cannot be shown.
constexpr int kSaveChangesAlert = 119, kSaveChangesError = 1050;
constexpr int kReadOnlyAlert = 121, kReadOnlyError = 1049;
constexpr int kDescriptionRect = 123;
constexpr int kDescriptionSave = 124, kDescriptionOpen = 125, kDescriptionNew = 126;
constexpr int kDescriptionSetError = 1051, kDescriptionGetError = 1010;
constexpr int kOpenDialog = 117, kSaveDialog = 118;
constexpr int kTemplateRect = 249, kTemplateItems = 250, kTemplateError = 1120;
constexpr int kTemplateMissing = 258, kTemplateThere = 259;
constexpr int kNotAnswerFileAlert = 251, kNotAnswerFileError = 1116;

constexpr const char* kTemplateName = "ORVA.ANT";

const char* description_topic(int template_entry) {
    switch (template_entry) {
    case kDescriptionSave:
        return "A127";
    case kDescriptionOpen:
        return "A126";
    default:
        return "A125";
    }
}

// The description as one line: the field's paragraph breaks become blanks.
std::string one_line(const char* text) {
    std::string line;
    for (const char* p = text; *p; ++p) {
        if (*p == '\r' && p[1] == '\n') ++p;
        line += *p == '\r' || *p == '\n' ? ' ' : *p;
    }
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
    return line;
}

// A file of that name exists and may not be written over.
bool read_only(const std::string& file) {
    return dos::exists(file) && !dos::access(file, 2);
}

// Reads `file` into a new document of the current program type. The document being edited
// is replaced only when the file was read: a failed read leaves it, its name and its window as
// they were.
std::optional<Document> read_new_document(const std::string& file) {
    Document doc;
    doc.program_type = the_doc.program_type;
    doc_reset(doc);
    if (!ans_read(doc, file)) return std::nullopt;
    return doc;
}

// The untitled branch of Save, and Save as: a name from the file dialog, the description,
// then the file. False when anything was cancelled or failed.
bool save_under_new_name() {
    const char* items = str_get(kSaveDialog, true);
    std::optional<std::string> chosen = filedlg_save(items, "*.ANS", "");
    if (items) str_release(kSaveDialog);
    if (!chosen) {
        the_doc.save_cancelled = true;
        return false;
    }
    const std::string file = answer_file_name(*chosen);
    // Nothing is deleted: a file there is replaced only once the new one is complete, and a
    // read-only one not at all.
    if (read_only(file)) {
        show_alert(kReadOnlyAlert, kReadOnlyError, shown_name(file));
        return false;
    }
    if (!edit_description(kDescriptionSave)) {
        the_doc.save_cancelled = true;
        return false;
    }
    if (!ans_write(the_doc, file, false)) return false;
    the_doc.doc_file = file;
    the_doc.doc_name = shown_name(file);
    // The window shows the new name.
    close_program_window();
    open_program_window();
    return true;
}

bool save_named() {
    if (read_only(the_doc.doc_file)) {
        show_alert(kReadOnlyAlert, kReadOnlyError, the_doc.doc_name);
        return false;
    }
    if (!edit_description(kDescriptionSave)) {
        the_doc.save_cancelled = true;
        return false;
    }
    return ans_write(the_doc, the_doc.doc_file, false);
}

// The save-changes question before the document is given up: true to go on (saved, or the
// changes let go), false to stay.
bool may_leave_document() {
    if (!the_doc.doc_changed) return true;
    switch (ask_save_changes()) {
    case 1:
        return cmd_save();
    case 2:
        return true;
    default:
        return false;
    }
}

} // namespace

int ask_save_changes() {
    switch (show_alert(kSaveChangesAlert, kSaveChangesError, the_doc.doc_name)) {
    case 2:
        return 3;
    case 3:
        return 2;
    default:
        // Yes, also when the question could not be asked.
        return 1;
    }
}

bool edit_description(int template_entry) {
    Dialog* d = open_entry_dialog(kDescriptionRect, template_entry);
    if (!d) return !app_failed();
    int type = 0;
    void* object = nullptr;
    // The text goes into the field before the dialog's first activation gives it the focus.
    if (!dlg_get_item(d, 1, &type, &object, nullptr) || type != kItemTextField ||
        !ed_set_text(static_cast<TextField*>(object), the_doc.id_text.c_str())) {
        app_error = kDescriptionSetError;
        dlg_destroy(d);
        return false;
    }
    bool confirmed = false;
    while (!app_failed()) {
        const int item = dlg_next(nullptr);
        if (item < 0) {
            show_help_topic(description_topic(template_entry));
        } else if (item == 2) {
            char* text = ed_get_text(static_cast<TextField*>(object));
            if (!text) {
                app_error = kDescriptionGetError;
                break;
            }
            std::string description = one_line(text);
            mem_free(text);
            if (description != the_doc.id_text) {
                the_doc.id_text = std::move(description);
                the_doc.doc_changed = true;
            }
            confirmed = true;
            break;
        } else if (item == 3) {
            break;
        }
    }
    dlg_destroy(d);
    return confirmed;
}

void cmd_new() {
    release_memory();
    if (!may_leave_document()) return;
    Document doc;
    doc_reset(doc);
    if (!ans_read(doc, template_path())) {
        release_memory();
        return;
    }
    forget_typeless_output(doc);
    const int16_t type = the_doc.program_type;
    close_program_window();
    the_doc = std::move(doc);
    the_doc.doc_name = "Untitled";
    the_doc.doc_file.clear();
    edit_description(kDescriptionNew);
    if (the_doc.program_type == 0) {
        // A template without a program type keeps the type of the document before; the
        // scripture programs get their markers.
        the_doc.program_type = type;
        if (type >= 2 && type <= 4) {
            the_doc.input_levels = {InputLevel{1, "\\id"}, InputLevel{2, "\\c"},
                                    InputLevel{2, "\\v"}};
            the_doc.input_kind = 2;
        }
    }
    apply_type_output_format(the_doc);
    open_program_window();
    release_memory();
}

void cmd_save_template() {
    release_memory();
    const bool there = dos::exists(kTemplateName);
    const std::string note = orva_internal::entry_text(there ? kTemplateThere : kTemplateMissing);
    Dialog* d = nullptr;
    if (dlg_set_params(note.c_str(), "", "", ""))
        d = open_entry_dialog(kTemplateRect, kTemplateItems);
    if (!d) {
        app_error = kTemplateError;
        return;
    }
    while (!app_failed()) {
        const int item = dlg_next(nullptr);
        if (item == -1) {
            show_help_topic("A043");
        } else if (item == -2) {
            show_help_topic("A060");
        } else if (item == 1) {
            break;
        } else if (item == 2) {
            // The old template stays until the new one is complete; a read-only one stays.
            if (read_only(kTemplateName)) {
                show_alert(kReadOnlyAlert, kReadOnlyError, kTemplateName);
            } else {
                ans_write(the_doc, kTemplateName, true);
            }
            break;
        }
    }
    dlg_destroy(d);
}

void cmd_open() {
    release_memory();
    const char* items = str_get(kOpenDialog, true);
    std::optional<std::string> chosen = filedlg_open(items, "*.ANS", "");
    if (items) str_release(kOpenDialog);
    if (chosen) {
        const std::string name = shown_name(*chosen);
        bool go = true;
        if (name.find(".ANS") == std::string::npos) {
            // The question not shown: the file is opened.
            const int item = show_alert(kNotAnswerFileAlert, kNotAnswerFileError, name);
            go = item == 2 || item < 0;
        }
        if (go && may_leave_document()) {
            if (std::optional<Document> doc = read_new_document(*chosen)) {
                close_program_window();
                the_doc = std::move(*doc);
                the_doc.doc_file = *chosen;
                the_doc.doc_name = name;
                edit_description(kDescriptionOpen);
                open_program_window();
            }
        }
    }
    release_memory();
}

bool cmd_save() {
    release_memory();
    const bool saved = the_doc.doc_file.empty() ? save_under_new_name() : save_named();
    release_memory();
    return saved;
}

void cmd_save_as() {
    release_memory();
    save_under_new_name();
    release_memory();
}

void cmd_exit() {
    release_memory();
    the_doc.save_cancelled = false;
    if (may_leave_document()) quit_requested = true;
}
