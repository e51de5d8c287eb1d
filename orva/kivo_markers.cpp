/*
 * Translates markers between their input names and their new names, and moves the KIVO lists into
 * and out of the document. kivo_lists_of turns the document's new names into old ones for display,
 * and copy_kivo_lists turns them back when the lists are stored. Both rest on the two lookup
 * functions, which scan the pairs from the front, so the first match wins when a name occurs
 * twice. A name without a match passes through unchanged, so a marker that is not renamed needs no
 * entry.
 */
#include "orva/kivo_markers.h"

#include "orva/value_checks.h"

#include <algorithm>

namespace {

constexpr std::size_t kMarkerLimit = 63;

std::string_view without_backslash(std::string_view name) {
    if (!name.empty() && name.front() == '\\') name.remove_prefix(1);
    return name;
}

// Entries of the longer list beyond this count have no partner, so the lookups do not see them.
std::size_t pair_count(const KivoLists& lists) {
    return std::min(lists.old_names.size(), lists.new_names.size());
}

WordList translated(const KivoLists& lists, const WordList& names, bool to_new) {
    WordList out;
    for (const std::string& name : names)
        out.push_back(to_new ? new_name_of(lists, name) : old_name_of(lists, name));
    return out;
}

} // namespace

std::string new_name_of(const KivoLists& lists, std::string_view old_name) {
    for (std::size_t i = 0; i < pair_count(lists); ++i)
        if (without_backslash(lists.old_names[i]) == without_backslash(old_name))
            return lists.new_names[i];
    return std::string(old_name);
}

std::string old_name_of(const KivoLists& lists, std::string_view new_name) {
    for (std::size_t i = 0; i < pair_count(lists); ++i)
        if (lists.new_names[i] == new_name) return lists.old_names[i];
    return std::string(new_name);
}

KivoLists kivo_lists_of(const Document& doc) {
    KivoLists lists;
    // Even positions hold old names and odd ones new names: {a, b, c, d} gives the old names a, c
    // and the new names b, d. The lookups below need both lists filled first.
    for (std::size_t i = 0; i < doc.marker_changes.size(); ++i)
        (i % 2 == 0 ? lists.old_names : lists.new_names).push_back(doc.marker_changes[i]);
    if (!doc.drev_marker.empty()) {
        lists.reverse_field = old_name_of(lists, doc.drev_marker);
    } else if (!lists.old_names.empty()) {
        lists.reverse_field = lists.old_names.front();
    } else {
        // The index is not checked, so the document must have at least one input level here.
        lists.reverse_field = doc.input_levels[0].marker;
    }
    lists.before = translated(lists, doc.drev_before, false);
    lists.after = translated(lists, doc.drev_after, false);
    return lists;
}

WordList copy_kivo_lists(Document& doc, const KivoLists& lists) {
    doc.drev_marker = new_name_of(lists, lists.reverse_field).substr(0, kMarkerLimit);
    doc.marker_changes.clear();
    std::size_t pairs = pair_count(lists);
    for (std::size_t i = 0; i < pairs; ++i) {
        doc.marker_changes.push_back(lists.old_names[i]);
        doc.marker_changes.push_back(lists.new_names[i]);
    }
    // With three old names and two new ones, pairs is 2 and the third old name is returned. Equal
    // lengths choose new_names, whose tail is then empty.
    const WordList& longer = lists.old_names.size() > pairs ? lists.old_names : lists.new_names;
    WordList unpaired(longer.begin() + static_cast<std::ptrdiff_t>(pairs), longer.end());
    doc.drev_before = translated(lists, lists.before, true);
    doc.drev_after = translated(lists, lists.after, true);
    doc.kivo_window_newer = false;
    doc.doc_changed = true;
    return unpaired;
}

WordList kivo_written_fields(const Document& doc, const KivoLists& lists) {
    if (doc.field_order_set) return doc.field_order;
    WordList fields{new_name_of(lists, lists.reverse_field)};
    for (const WordList* list : {&lists.before, &lists.after})
        for (const std::string& name : *list)
            fields.push_back(new_name_of(lists, name));
    return fields;
}

std::string kivo_lists_bad_marker(const KivoLists& lists) {
    if (!is_one_word(lists.reverse_field)) return lists.reverse_field;
    for (const WordList* list : {&lists.before, &lists.after, &lists.old_names, &lists.new_names})
        for (const std::string& name : *list)
            if (!is_one_word(name)) return name;
    return {};
}
