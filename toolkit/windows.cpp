/*
 * Manages a front-to-back chain of overlapping text-cell windows: it opens and closes them, draws
 * their frames and finds the window part under a point. Opening or closing mostly records work in
 * one shared manager record: redraw marks, a pending screen copy, and activations and
 * deactivations still to be told. win_next_event then carries out that work one event per call, so
 * the caller must keep taking events for windows to appear. Only the front window can be closed.
 * The screen behind a closed window comes back from its saved copy if there is one, otherwise by
 * redrawing the windows it overlapped.
 */
#include "toolkit/windows.h"

#include "toolkit/colours.h"
#include "toolkit/internal/machine.h"
#include "toolkit/internal/ports_internal.h"
#include "toolkit/toolkit.h"

#include <algorithm>
#include <cstring>
#include <vector>

using tk_internal::display;

namespace {

// State shared by all the window calls. The pending pointers do not own their windows, so a window
// that closes has to be taken out of them (forget_pending).
struct WindowManager {
    // Head of the chain linked through Window::next, from front to back.
    Window* front = nullptr;
    // Largest screen copy in bytes that win_open will make room for; a window needing more is
    // opened without one.
    uint32_t limit = 0;
    // The window whose buffer is allocated but not yet filled. Until win_next_event fills it, the
    // buffer must not be restored to the screen.
    Window* pending_save = nullptr;
    // Windows whose deactivation is still to be told, oldest first. Usually one; more when
    // windows are opened one after another before the events are taken.
    std::vector<Window*> pending_deactivate;
    Window* pending_activate = nullptr;
    void (*dispose_controls)(Window*) = nullptr;
};

WindowManager g_wm;

// A rectangle wholly off the screen comes back empty, never inverted: on a screen 640 wide, left
// 700 and right 760 first give right 640, which is then raised to 700, for a width of 0.
Rect clipped_to_screen(const Rect& r) {
    const Rect& s = screen_port()->bounds;
    Rect c;
    c.top = std::max(r.top, s.top);
    c.left = std::max(r.left, s.left);
    c.bottom = std::min(r.bottom, s.bottom);
    c.right = std::min(r.right, s.right);
    if (c.bottom < c.top) c.bottom = c.top;
    if (c.right < c.left) c.right = c.left;
    return c;
}

// 0 disjoint, 2 `inner` lies completely inside `outer`, 1 any other overlap.
int overlap(const Rect& inner, const Rect& outer) {
    // Edges that only touch count as disjoint, since right and bottom are exclusive: a right edge
    // of 80 does not overlap a left edge of 80.
    if (inner.right <= outer.left || outer.right <= inner.left || inner.bottom <= outer.top ||
        outer.bottom <= inner.top) {
        return 0;
    }
    if (inner.top >= outer.top && inner.left >= outer.left && inner.bottom <= outer.bottom &&
        inner.right <= outer.right) {
        return 2;
    }
    return 1;
}

// Removes a window from all the pending work, so that win_next_event cannot report or draw a
// window that has left the chain.
void forget_pending(Window* w) {
    auto& d = g_wm.pending_deactivate;
    d.erase(std::remove(d.begin(), d.end(), w), d.end());
    if (g_wm.pending_save == w) g_wm.pending_save = nullptr;
    if (g_wm.pending_activate == w) g_wm.pending_activate = nullptr;
}

// Setting the pointer to null also tells win_close that there is no copy, which makes it repaint
// what lies behind instead.
void free_save(Window* w) {
    mem_free(w->saved_under);
    w->saved_under = nullptr;
}

// Draws glyph `g` in text mode -2 at the pen.
void symbol_at_pen(int g) {
    tk_internal::draw_symbol(g);
}

// Draws `count` characters of `text` in text mode -1 with `attr` at the pen.
void interface_text(const char* text, int count, int attr) {
    // Only the attribute is put back at the end; the text mode stays at kTextInterface, so a
    // caller that goes on with frame glyphs has to allow for that.
    int saved = attr_get();
    text_mode_set(kTextInterface);
    attr_set(attr);
    char one[2] = {0, 0};
    for (int i = 0; i < count && text[i]; ++i) {
        one[0] = text[i];
        draw_char(one);
    }
    attr_set(saved);
}

// A negative count draws nothing: the buffer then holds just the terminating NUL.
void spaces(int count, int attr) {
    std::vector<char> blank(static_cast<std::size_t>(std::max(count, 0)) + 1, ' ');
    blank.back() = '\0';
    interface_text(blank.data(), count, attr);
}

// The frame glyphs on each side of the title of a frame of kinds 1 to 4 `W` cells wide, and
// the blank cells between them that the title is centred in.
struct TitleRun {
    int run = 0, room = 0;
};
// Two corners, the boxes, two runs and the room fill the row. With W 40, both boxes and a title of
// 10, run is (40-10-1-1-2)/2 = 13 and room is 40-2-1-1-26 = 10. With W 20 and a title of 30, run
// is held at 3 and room is 10, so the title is cut to 10 characters.
TitleRun title_run_1_to_4(const Window* w, int W) {
    TitleRun t;
    t.run = std::max((W - w->title_length - w->zoom_box - w->close_box - 2) / 2, 3);
    t.room = std::max(W - 2 - w->close_box - w->zoom_box - 2 * t.run, 0);
    return t;
}

// The title of a document frame: how many of its characters are shown and where the blank
// before it begins.
struct TitleSpan {
    int shown = 0, x = 0;
};
// With W 40, both boxes and a title of 10, m is (40-10-6)/2 = 12 and shown is min(10, 40-24-1-5) =
// 10. The blank before the title then starts (40-14)/2+1 = 14 cells from the left edge. In a
// narrow frame shown can be zero or negative, which callers must test before drawing.
TitleSpan title_span_5(const Window* w, const Rect& f, int W) {
    const int no_zoom = w->zoom_box ? 0 : 1;
    const int no_close = w->close_box ? 0 : 1;
    const int m = std::max((W + no_zoom + no_close - w->title_length - 6) / 2, 0);
    TitleSpan t;
    t.shown = std::min<int>(w->title_length, W + no_close - 2 * m - w->zoom_box - 5);
    t.x = f.left + ((f.right - f.left) - (t.shown + 4) * cell_width()) / 2 + cell_width();
    return t;
}

// Draws the top row from left to right with the pen carrying the position along, so the order of
// the calls is the layout. An inactive window gets other glyphs, not another attribute.
void draw_frame_1_to_4(Window* w, const Rect& f, int W, int H) {
    const bool on = w->active;
    Colours c = colour_pair(kFrameColours);
    colors_set(c.fg, c.bg);
    attr_set(0);
    const int cw = cell_width();
    const int ch = cell_height();
    pen_move_to(f.top, f.left);
    symbol_at_pen(on ? 1 : 7);
    if (w->close_box) symbol_at_pen(6);
    int title_x = 0, title_room = 0;
    if (w->title) {
        const TitleRun t = title_run_1_to_4(w, W);
        glyph_row(t.run, on ? 3 : 9);
        title_room = t.room;
        // The pen now stands where the title's blank begins. win_title_left computes the same cell
        // from title_run_1_to_4, so a change to the glyphs drawn before this point has to be made
        // there too.
        int py = 0, px = 0;
        pen_get(&py, &px);
        title_x = px;
        spaces(title_room, 32);
        glyph_row(t.run, on ? 3 : 9);
    } else {
        int middle = W - w->zoom_box - w->close_box - 2;
        text_mode_set(kTextSymbols);
        for (int i = 0; i < middle; ++i)
            symbol_at_pen(on ? 4 : 10);
    }
    if (w->zoom_box) symbol_at_pen(w->zoomed ? 86 : 85);
    symbol_at_pen(on ? 2 : 8);
    if (w->title && title_room > 0) {
        int shown = std::min<int>(w->title_length, title_room);
        int x = title_x + (title_room - shown) * cw / 2;
        if (w->close_box && !w->zoom_box) x += cw / 2;
        if (w->zoom_box && !w->close_box) x -= cw / 2;
        // With only a zoom box and a title that fills its room, the half-cell shift above would
        // start the text over the frame glyphs.
        if (x < title_x) x = title_x;
        pen_move_to(f.top, x);
        interface_text(w->title, shown, 32);
    }
    pen_move_to(f.bottom - ch, f.left);
    glyph_row(W, on ? 14 : 19);
    // The sides start one cell down and are H - 2 long because the top and bottom rows already
    // hold the corners.
    pen_move_to(f.top + ch, f.left);
    glyph_column(H - 2, on ? 12 : 17);
    pen_move_to(f.top + ch, f.right - cw);
    glyph_column(H - 2, on ? 13 : 18);
}

// Draws the whole top row first and then lays the title and the boxes over it. Here an inactive
// window keeps the same glyphs and differs by its attribute.
void draw_frame_5(Window* w, const Rect& f, int W, int H) {
    const bool on = w->active;
    Colours c = colour_pair(kFrameColours + 1);
    colors_set(c.fg, c.bg);
    const int attr = on ? 0 : 64;
    attr_set(attr);
    const int cw = cell_width();
    const int ch = cell_height();
    pen_move_to(f.top, f.left);
    glyph_row(W, 73);
    if (w->title) {
        const TitleSpan t = title_span_5(w, f, W);
        if (t.shown > 0) {
            pen_move_to(f.top, t.x);
            spaces(1, attr | 32);
            interface_text(w->title, t.shown, attr | 32);
            spaces(1, attr | 32);
        }
    }
    // Drawing the title has left the interface text mode set; the box glyphs need the symbol mode
    // again.
    text_mode_set(kTextSymbols);
    if (w->close_box) {
        pen_move_to(f.top, f.left + cw);
        symbol_at_pen(6);
    }
    if (w->zoom_box) {
        pen_move_to(f.top, f.right - 3 * cw);
        symbol_at_pen(w->zoomed ? 86 : 85);
    }
    pen_move_to(f.bottom - ch, f.left);
    glyph_row(W, 38);
    pen_move_to(f.top + ch, f.left);
    glyph_column(H - 2, 36);
    pen_move_to(f.top + ch, f.right - cw);
    glyph_column(H - 2, 37);
}

// These frames show no title and no boxes, and look the same whether the window is active or not.
void draw_frame_6_7(Window* w, const Rect& f, int W, int H) {
    Colours c = colour_pair(w->kind == kWindowDialog ? kFrameColours + 2 : kFrameColours + 3);
    colors_set(c.fg, c.bg);
    attr_set(0);
    const int cw = cell_width();
    const int ch = cell_height();
    pen_move_to(f.top, f.left);
    glyph_row(W, 33);
    pen_move_to(f.bottom - ch, f.left);
    glyph_row(W, 38);
    pen_move_to(f.top + ch, f.left);
    glyph_column(H - 2, 36);
    pen_move_to(f.top + ch, f.right - cw);
    glyph_column(H - 2, 37);
}

} // namespace

// The frame surrounds the content by one cell on each side, so a content of 38 by 8 cells has a
// frame of 40 by 10.
Rect win_frame_rect(const Window* w) {
    Rect r = w->port.bounds;
    r.top = static_cast<int16_t>(r.top - cell_height());
    r.bottom = static_cast<int16_t>(r.bottom + cell_height());
    r.left = static_cast<int16_t>(r.left - cell_width());
    r.right = static_cast<int16_t>(r.right + cell_width());
    return r;
}

// Gives the x where the title's blank begins, in content coordinates, using the same helpers as
// the drawing. The result is the frame's right edge when no title is shown. With a 40-cell frame,
// both boxes and a title of 10, kinds 1 to 4 give -1+(1+1+13) = 14 cells.
int win_title_left(const Window* w) {
    const int cw = cell_width();
    const int W = (w->port.bounds.right - w->port.bounds.left) / cw + 2;
    // The frame in the content's own coordinates.
    const Rect f{static_cast<int16_t>(-cell_height()), static_cast<int16_t>(-cw), 0,
                 static_cast<int16_t>(w->port.bounds.right - w->port.bounds.left + cw)};
    if (!w->title || w->kind > kWindowDocument) return f.right;
    if (w->kind == kWindowDocument) {
        const TitleSpan t = title_span_5(w, f, W);
        return t.shown > 0 ? t.x : f.right;
    }
    const TitleRun t = title_run_1_to_4(w, W);
    return t.room > 0 ? f.left + (1 + w->close_box + t.run) * cw : f.right;
}

// win_close calls this function with the closing window's port current, before the window leaves
// the chain.
void win_set_control_disposer(void (*dispose)(Window*)) {
    g_wm.dispose_controls = dispose;
}

void screen_clear() {
    port_reset_screen();
    Colours desk = colour_pair(kDesktopColours);
    colors_set(desk.fg, desk.bg);
    ms_hide();
    rect_clear(screen_port()->bounds);
    ms_show();
}

void win_system_init(uint32_t limit) {
    for (Window* w = g_wm.front; w;) {
        Window* next = w->next;
        free_save(w);
        w = next;
    }
    // The assignment below resets the whole manager, so the disposer is carried over; it may be
    // set before or after this call.
    void (*dispose)(Window*) = g_wm.dispose_controls;
    g_wm = WindowManager{};
    g_wm.dispose_controls = dispose;
    // Limits of 65536 and above become 65535: 70000 gives 65535, while 40000 stays.
    g_wm.limit = (limit >> 16) ? 65535u : limit;
    screen_clear();
}

Window* win_open(int kind, bool close_box, bool grow_box, bool zoom_box, const Rect& rect,
                 const char* title, int16_t user_word, bool save_under, Window* memory) {
    if (kind < 1 || kind > 7) {
        tk_set_error(203);
        tk_beep();
        return nullptr;
    }
    Window* w = memory;
    bool owns = false;
    if (!w) {
        void* block = mem_alloc(sizeof(Window), false);
        if (!block) return nullptr;
        w = new (block) Window{};
        owns = true;
    } else {
        *w = Window{};
    }
    w->owns_record = owns;
    w->kind = static_cast<int16_t>(kind);

    const int cw = cell_width();
    const int ch = cell_height();
    // The rectangle comes in character cells and is kept in pixels: with cells 16 high, top 2
    // becomes 32.
    Rect content{static_cast<int16_t>(rect.top * ch), static_cast<int16_t>(rect.left * cw),
                 static_cast<int16_t>(rect.bottom * ch), static_cast<int16_t>(rect.right * cw)};

    if (title) {
        std::size_t length = std::strlen(title);
        // title_length is a 16-bit signed field. If the allocation below fails, the window still
        // opens, just without a title.
        if (length > 32767) length = 32767;
        w->title = static_cast<char*>(mem_alloc(length + 1, true));
        if (w->title) {
            std::memcpy(w->title, title, length);
            w->title_length = static_cast<int16_t>(length);
        }
    }
    // Only one copy can be waiting. The earlier window loses its unfilled buffer and will have
    // what is behind it repainted when it closes.
    if (g_wm.pending_save) {
        free_save(g_wm.pending_save);
        g_wm.pending_save = nullptr;
    }
    // Needed already here, because win_frame_rect reads the bounds to size the screen copy.
    w->port.bounds = content;
    // With no other window open a copy is pointless: closing only has to clear to the desktop
    // colours. A copy that is too large or cannot be allocated is no failure either, as win_close
    // then repaints.
    if (save_under && g_wm.front) {
        Rect f = clipped_to_screen(win_frame_rect(w));
        uint32_t size = display().save_size(f.right - f.left, f.bottom - f.top);
        if (size <= g_wm.limit) {
            w->saved_under = static_cast<uint8_t*>(mem_alloc(size, true));
            if (w->saved_under) g_wm.pending_save = w;
        }
    }
    w->needs_redraw = 1;
    w->active = 0;
    w->close_box = close_box;
    w->grow_box = grow_box;
    w->zoom_box = zoom_box;
    w->user_word = user_word;
    if (g_wm.front) {
        if (g_wm.pending_activate == g_wm.front) {
            // It never became active, so it needs no deactivation either.
            g_wm.pending_activate = nullptr;
        } else {
            g_wm.pending_deactivate.push_back(g_wm.front);
        }
    }
    w->next = g_wm.front;
    g_wm.front = w;

    // port_set_bounds acts on the current port, so the caller's port is remembered and put back
    // afterwards.
    Port* current = port_get();
    port_init(&w->port);
    port_set_bounds(content);
    port_set(current);
    // Replaces any earlier pending activation; win_next_event tells it after the updates, so the
    // window is painted before it becomes active.
    g_wm.pending_activate = w;
    return w;
}

void win_close(Window* w) {
    if (!w || w != g_wm.front) {
        tk_beep();
        return;
    }
    port_set(&w->port);
    ms_hide();
    if (g_wm.dispose_controls) g_wm.dispose_controls(w);
    w->controls = nullptr;
    Rect frame = win_frame_rect(w);
    Rect on_screen = clipped_to_screen(frame);
    port_reset_screen();
    // A window still in pending_save has a buffer that was never filled, so it takes the repaint
    // path. The clipping is the same as when the copy was taken, which makes the corners agree as
    // long as the bounds have not changed.
    if (w->saved_under && g_wm.pending_save != w) {
        display().restore_rect(w->saved_under, on_screen.left, on_screen.top);
    } else {
        Colours desk = colour_pair(kDesktopColours);
        colors_set(desk.fg, desk.bg);
        attr_set(0);
        rect_clear(on_screen);
        for (Window* other = w->next; other; other = other->next) {
            int o = overlap(frame, win_frame_rect(other));
            if (o) other->needs_redraw = 1;
            // The closed frame lay completely inside this window, so nothing further back shows
            // through there and needs no redraw.
            if (o == 2) break;
        }
    }
    free_save(w);
    mem_free(w->title);
    w->title = nullptr;
    w->title_length = 0;
    // win_destroy may free the record right after this, so no pending work may keep pointing to
    // it.
    forget_pending(w);
    ev_forget_window(w);
    g_wm.front = w->next;
    w->next = nullptr;
    w->active = 0;
    if (g_wm.front) {
        g_wm.pending_activate = g_wm.front;
        port_set(&g_wm.front->port);
    }
    ms_show();
}

void win_destroy(Window* w) {
    if (!w || w != g_wm.front) {
        tk_beep();
        return;
    }
    // Only a record that win_open allocated is destroyed and freed here; one supplied by the
    // caller remains the caller's.
    bool owns = w->owns_record;
    win_close(w);
    if (owns) {
        w->~Window();
        mem_free(w);
    }
}

Window* win_front() {
    return g_wm.front;
}

// Expects a point already inside the window's frame, as win_find_at ensures. The tests go from the
// content to the top row, the side columns and last the bottom row, each relying on the earlier
// ones having failed.
int win_part_at(Point p, const Window* w) {
    const Rect& c = w->port.bounds;
    const int cw = cell_width();
    if (pt_in_rect(c, p)) return kPartContent;
    if (p.y < c.top) {
        // The close area takes in the corner and the two cells after it: with the content's left
        // at 80 and cells 8 wide, any x below 96 counts.
        if (w->close_box && p.x < c.left + 2 * cw) return kPartClose;
        if (w->zoom_box && p.x >= c.right - 2 * cw) return kPartZoom;
        return w->kind == kWindowDialog ? kPartFrame : kPartTitle;
    }
    if (p.y < c.bottom) {
        if ((w->kind == kWindowScroll || w->kind == kWindowScrollRight) && p.x >= c.right) {
            return kPartRightFrame;
        }
        return kPartFrame;
    }
    if (w->grow_box && p.x >= c.right) return kPartGrow;
    if ((w->kind == kWindowScroll || w->kind == kWindowScrollBottom) && c.left <= p.x &&
        p.x < c.right) {
        return kPartBottomFrame;
    }
    return kPartFrame;
}

// Searches from the front, so the uppermost window at the point wins. A miss also returns
// kPartFrame; only the null in `found` tells it apart.
int win_find_at(Point p, Window** found) {
    for (Window* w = g_wm.front; w; w = w->next) {
        if (pt_in_rect(win_frame_rect(w), p)) {
            *found = w;
            return win_part_at(p, w);
        }
    }
    *found = nullptr;
    return kPartFrame;
}

void win_set_content_colors(const Window* w) {
    // A kind that none of the tests below matches keeps the alert colours.
    int pair = kAlertColours;
    if (w->kind >= 1 && w->kind <= 4) pair = kWindowColours;
    if (w->kind == kWindowDocument) pair = kDocumentColours;
    if (w->kind == kWindowDialog) pair = kDialogColours;
    Colours c = colour_pair(pair);
    colors_set(c.fg, c.bg);
}

// The window's port must be current, and `frame` is in its local coordinates. Mode, colours,
// attribute and clip are put back, so content drawing goes on as before.
void win_draw_frame(Window* w, const Rect& frame) {
    const int cw = cell_width();
    const int ch = cell_height();
    const int W = (frame.right - frame.left) / cw;
    const int H = (frame.bottom - frame.top) / ch;
    int saved_mode = text_mode_get();
    int saved_fg = 0, saved_bg = 0;
    colors_get(&saved_fg, &saved_bg);
    int saved_attr = attr_get();
    // The frame lies outside the content, so drawing is clipped to the frame for the moment.
    Rect clip = w->port.clip;
    Rect f = frame;
    pt_to_global(&f.top, &f.left);
    pt_to_global(&f.bottom, &f.right);
    port_set_clip(clipped_to_screen(f));
    if (w->kind <= 4) {
        draw_frame_1_to_4(w, frame, W, H);
    } else if (w->kind == kWindowDocument) {
        draw_frame_5(w, frame, W, H);
    } else {
        draw_frame_6_7(w, frame, W, H);
    }
    port_set_clip(clip);
    text_mode_set(saved_mode);
    colors_set(saved_fg, saved_bg);
    attr_set(saved_attr);
}

void win_redraw_frame(Window* w) {
    Port* current = port_get();
    port_set(&w->port);
    ms_hide();
    const Rect& c = w->port.bounds;
    Rect local{static_cast<int16_t>(-cell_height()), static_cast<int16_t>(-cell_width()),
               static_cast<int16_t>(c.bottom - c.top + cell_height()),
               static_cast<int16_t>(c.right - c.left + cell_width())};
    win_draw_frame(w, local);
    ms_show();
    port_set(current);
}

// Deactivations come first, then updates from back to front, then the activation; false means that
// nothing is pending.
bool win_next_event(Event* e) {
    if (!g_wm.pending_deactivate.empty()) {
        Window* w = g_wm.pending_deactivate.front();
        g_wm.pending_deactivate.erase(g_wm.pending_deactivate.begin());
        // Set before the redraw, because the frame's look depends on it.
        w->active = 0;
        win_redraw_frame(w);
        *e = Event{kEvActivate, 0, 0, w, 0};
        return true;
    }
    // The screen under a new window is copied once every window behind it has been repainted;
    // a copy taken earlier would bring back a picture with holes when the window closes.
    bool behind_pending = false;
    for (Window* w = g_wm.front; w; w = w->next) {
        // The new window's own redraw mark is ignored: it is still unpainted, and the copy has to
        // be taken before its frame covers the screen.
        if (w != g_wm.pending_save && w->needs_redraw) behind_pending = true;
    }
    if (g_wm.pending_save && !behind_pending) {
        Window* w = g_wm.pending_save;
        g_wm.pending_save = nullptr;
        Rect f = clipped_to_screen(win_frame_rect(w));
        ms_hide();
        display().save_rect(f.left, f.top, f.right - f.left, f.bottom - f.top, w->saved_under);
        ms_show();
    }
    // The last match is the rearmost window, so windows nearer the front are painted later and end
    // up on top.
    Window* back = nullptr;
    for (Window* w = g_wm.front; w; w = w->next) {
        if (w->needs_redraw) back = w;
    }
    if (back) {
        back->needs_redraw = 0;
        win_redraw_frame(back);
        *e = Event{kEvUpdate, 0, 0, back, 0};
        return true;
    }
    if (g_wm.pending_activate) {
        Window* w = g_wm.pending_activate;
        g_wm.pending_activate = nullptr;
        w->active = 1;
        win_redraw_frame(w);
        *e = Event{kEvActivate, 1, 0, w, 0};
        return true;
    }
    return false;
}

// Windows closed after this repaint what was behind them. The pending copy must be dropped as
// well, or win_next_event would save into a buffer that has been freed.
void win_discard_saves() {
    for (Window* w = g_wm.front; w; w = w->next)
        free_save(w);
    g_wm.pending_save = nullptr;
}
