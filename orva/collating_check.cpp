#include "orva/collating_check.h"

#include <algorithm>
#include <map>
#include <string_view>

namespace {

// Elements are numbered in 15 bits by the programs that build the sequence.
constexpr std::size_t kMaxElements = 0x7FFF;

struct Values {
    bool main = false;          // a main element (a primary value above 32)
    bool has_secondary = false; // it has a secondary value
};

class Builder {
public:
    explicit Builder(bool fold) : fold_(fold) {}

    // Adds one element; false (with the problem set) when the build would refuse it.
    bool add(std::string_view written, int list, bool main, bool secondary_only) {
        std::string text(written);
        if (fold_) {
            for (char& c : text) {
                if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            }
        }
        if (text == "<sp>") text = " ";
        if (text.size() > longest_) {
            longest_ = text.size();
            longest_list_ = list;
            longest_element_ = std::string(written);
        }
        auto [it, added] = elements_.try_emplace(text);
        if (!added) {
            // A main element takes the secondary value of the same text in the secondary
            // sequence once; any other repetition is a duplicate.
            Values& old = it->second;
            if (old.main && !old.has_secondary && secondary_only) {
                old.has_secondary = true;
                return true;
            }
            return refuse(kSequenceDuplicate, list, written);
        }
        if (elements_.size() > kMaxElements) return refuse(kSequenceTooMany, list, written);
        it->second.main = main;
        it->second.has_secondary = secondary_only;
        return true;
    }

    // Splits an entry at the equivalence character as the build does: from the entry's
    // second character on; an equivalence character at the very end belongs to the element.
    bool add_entry(std::string_view entry, char equiv, int list, bool main, bool secondary_only) {
        for (;;) {
            std::size_t at = entry.size() > 1 ? entry.find(equiv, 1) : std::string_view::npos;
            if (at == std::string_view::npos || at + 1 == entry.size())
                return add(entry, list, main, secondary_only);
            std::string_view piece = entry.substr(0, at);
            if (!piece.empty() && piece.back() == ' ') piece.remove_suffix(1);
            if (!piece.empty() && !add(piece, list, main, secondary_only)) return false;
            entry.remove_prefix(at + 1);
            if (!entry.empty() && entry.front() == ' ') entry.remove_prefix(1);
        }
    }

    bool refuse(int rule, int list, std::string_view element) {
        problem_ = {rule, list, std::string(element)};
        return false;
    }

    SequenceProblem finish() {
        if (problem_.rule == kSequenceSound && longest_ >= kMaxElementLength)
            problem_ = {kSequenceTooLong, longest_list_, longest_element_};
        return problem_;
    }

private:
    bool fold_;
    std::map<std::string, Values> elements_;
    std::size_t longest_ = 0;
    int longest_list_ = 0;
    std::string longest_element_;
    SequenceProblem problem_;
};

} // namespace

SequenceProblem check_collating_sequence(const SequenceLists& lists) {
    if (lists.main.empty()) return {kSequenceNoMain, 1, {}};
    if (lists.main.size() > kMaxSequenceEntries)
        return {kSequenceTooMany, 1, lists.main[kMaxSequenceEntries]};
    if (lists.secondary.size() > kMaxSequenceEntries)
        return {kSequenceTooMany, 2, lists.secondary[kMaxSequenceEntries]};
    Builder b(lists.case_equal);
    const char e = lists.equiv_char;
    bool ok = true;
    for (const std::string& entry : lists.main) {
        if (!(ok = b.add_entry(entry, e, 1, true, false))) break;
    }
    for (std::size_t j = 0; ok && j < lists.secondary.size(); ++j) {
        // "()" is the place of the main elements without a secondary value of their own.
        if (lists.secondary[j] == "()") continue;
        ok = b.add_entry(lists.secondary[j], e, 2, false, true);
    }
    for (std::size_t i = 0; ok && i < lists.ignore.size(); ++i)
        ok = b.add(lists.ignore[i], 3, false, false);
    for (std::size_t i = 0; ok && i < lists.breaks.size(); ++i)
        ok = b.add(lists.breaks[i], 4, false, false);
    return b.finish();
}

WordList drop_capitals(const WordList& main) {
    auto present = [&](char c) {
        return std::find(main.begin(), main.end(), std::string(1, c)) != main.end();
    };
    WordList kept;
    for (const std::string& element : main) {
        const bool capital = element.size() == 1 && element[0] >= 'A' && element[0] <= 'Z';
        if (capital && present(static_cast<char>(element[0] - 'A' + 'a'))) continue;
        kept.push_back(element);
    }
    return kept;
}
