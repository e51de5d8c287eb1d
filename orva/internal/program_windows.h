// What the five program windows share: the interface of each window's module and the menu
// items the windows switch.
#pragma once

#include <memory>

#include "orva/document.h"
#include "toolkit/dialogs.h"

namespace orva_internal {

class ProgramWindow {
public:
    virtual ~ProgramWindow() = default;
    // The first activation: the window is filled from the document and the menu items that
    // depend on its values are switched.
    virtual void set_up(Dialog* window) = 0;
    // Item n of the window was acted on by the event.
    virtual void item(Dialog* window, int n, const Event& event) = 0;
    // The window was drawn again (its items are; what the window draws itself is drawn here).
    virtual void redrawn(Dialog*) {}
    // The help topic of item n, null for none.
    virtual const char* topic(int n) const = 0;
    // Copies what the window holds and the document does not yet into the document. False
    // when that could not be done (nothing is copied then).
    virtual bool copy_back(Dialog*) { return true; }
    // The KIVO window's field list and note.
    virtual void refresh_fields(Dialog*) {}
    // The QEL window's formatting choice and the Format menu, from the document.
    virtual void refresh_formatting(Dialog*) {}
};

std::unique_ptr<ProgramWindow> make_qel_window();
std::unique_ptr<ProgramWindow> make_uv_window();
std::unique_ptr<ProgramWindow> make_zam_window();
std::unique_ptr<ProgramWindow> make_jo_window();
std::unique_ptr<ProgramWindow> make_kivo_window();

// The menu items the windows switch.
void switch_fonts_extra(bool on);      // Characters: match characters and classes
void switch_field_order_item(bool on); // Output: field order
void switch_temp_files_item(bool on);  // Output: temporary files
void switch_formatting(bool on);       // the whole Format menu
void switch_record_selection(bool on); // Selection: record selection
void switch_field_selection(bool on);  // Selection: field selection
void switch_word_selection(bool on);   // Selection: word selection

// A radio pair (items first and first + 1): the first is chosen while `first_on`.
void show_pair(Dialog* window, int first, bool first_on);

// The pairs that the windows share, from the document, and chosen (item n of the pair): all
// fields or selected fields (dimmed for plain-text input, which has no fields), all words or
// selected words, each with the Selection menu's item; the segment list (item 1) unused or
// used, the list enabled while it is used.
void show_fields(Dialog* window, int all_item);
void choose_fields(Dialog* window, int all_item, int n);
void show_words(Dialog* window, int all_item);
void choose_words(Dialog* window, int all_item, int n);
void show_segments(Dialog* window, int off_item);
void choose_segments(Dialog* window, int off_item, int n);
// The segment list copied into the document when it is newer.
bool copy_segments(Dialog* window);

} // namespace orva_internal
