// The dialogs of the Selection menu: the record selection (\rsel with the first record key of
// \rkey), the field selection (\fsel) and the word selection (\wsel). Each stores into the
// document only when confirmed (or, for the record selection, when all records are chosen),
// and marks it changed then. On an internal failure each sets app_error and returns false.
#pragma once

// Selection menu, item 1: the range of records and the tests, with their add, edit and delete
// dialogs, on copies that replace the document's only on OK.
bool edit_record_selection();
// Item 2.
bool edit_field_selection();
// Item 3.
bool edit_word_selection();
