/*
 * Unpacks a topic, then reads its lines and links into a page and places links on the screen.
 * Commands are shown first, so lines and links count the same rows. Link targets are views into
 * page->topic, which must outlive them.
 */
#include "toolkit/internal/help_page.h"

namespace tk_internal {

namespace {

constexpr int kBandRows = 3;
constexpr std::size_t kLineMax = 255;

} // namespace

bool help_page_read(uint32_t context, HelpPage* page) {
    *page = HelpPage{};
    page->context = context;
    uint32_t size = hlp_topic_size(context);
    if (size == 0) return false;
    std::vector<uint8_t> stored(size);
    uint32_t needed = hlp_read_topic(context, stored);
    if (needed == 0) return false;
    page->topic.assign(needed, 0);
    if (!hlp_unpack(stored, page->topic, context)) {
        page->topic.clear();
        return false;
    }
    hlp_show_commands(page->topic, true);
    char line[kLineMax + 1];
    // The result is the length plus 1, so an empty line gives 1 and does not end the loop.
    for (int n = 1; hlp_get_line(n, sizeof line, line, page->topic) > 0; ++n) {
        page->lines.emplace_back(line);
    }
    page->index = !page->lines.empty() && page->lines.front().rfind(":i", 0) == 0;
    if (page->index) page->entries.assign(page->lines.begin() + 1, page->lines.end());
    HelpLink link;
    int at_line = 1, at_column = 1;
    while (hlp_next_link(1, page->topic, at_line, at_column, &link)) {
        page->links.push_back(link);
        at_line = link.line;
        at_column = link.last + 1;
    }
    return true;
}

Rect help_link_rect(const HelpLink& link, int cell_height, int cell_width) {
    Rect r;
    r.top = static_cast<int16_t>((link.line - 1) * cell_height + kBandRows * cell_height);
    r.left = static_cast<int16_t>((link.first - 1) * cell_width);
    r.bottom = static_cast<int16_t>(r.top + cell_height);
    r.right = static_cast<int16_t>(link.last * cell_width);
    return r;
}

} // namespace tk_internal
