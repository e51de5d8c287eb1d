// Projection: every field of a record that carries the reversal marker becomes the head of a
// reversed record (or of several, one per piece when the head is divided), which carries the
// chosen fields before and after it along.
#pragma once

#include "framework/record.h"

#include <string>
#include <vector>

struct ProjectionRules {
    std::string reversal_marker = "\\w";
    char divider = 0;                        // 0: heads are not divided
    std::vector<std::string> before_markers; // nearest field before the head with each marker
    std::vector<std::string> after_markers;  // fields after the head, up to the next head
    bool clean = false; // the blank lines inside the fields carried along are removed first
};

class Projection {
public:
    Projection() = default;
    Projection(const Projection&) = delete;
    Projection& operator=(const Projection&) = delete;
    ~Projection();

    // The next reversed record of `record`, or null when it has no further head (the state is
    // then reset for the next record). The result stays valid until the next call; its entries
    // point at the input record's fields, except a head piece, which belongs to the projection.
    const Record* next(const Record& record, const ProjectionRules& rules);

    // The reversed record under construction, for reordering before it is written.
    Record& output() { return output_record_; }

private:
    void drop_piece();
    // Finds the record's heads (heads_), before its first head is taken.
    void find_heads(const Record& record, const ProjectionRules& rules);
    // Puts a field of the record into the reversed record.
    void carry(char* field, const ProjectionRules& rules);
    bool continue_piece(const ProjectionRules& rules);

    std::size_t head_index_ = 0;       // 1-based field number of the last head; 0 before the first
    const char* piece_rest_ = nullptr; // divider that ends the piece just produced
    bool finished_ = false;            // the last piece of a divided head has been produced
    char* piece_ = nullptr;            // the head piece now in output_record_ (ours)
    Record output_record_;
    std::vector<std::size_t> heads_; // field numbers of the record's heads, in order
    std::size_t heads_count_ = 0;    // how many of heads_ are the record's
    std::size_t next_head_ = 0;      // the next of them to take
    // The nearest field before the previous head with each marker of before_markers (0:
    // none): a head looks back only as far as the previous head, so that a record with many
    // heads is looked at once, not once for each head.
    std::size_t previous_head_ = 0;
    std::vector<std::size_t> nearest_;
};
