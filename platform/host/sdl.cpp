// The window presenter (SDL2): the emulated display scaled into a window with the adapter's
// colours and the mouse pointer laid over it; keys become BIOS key words with the shift state,
// the mouse becomes the INT 33h driver's state, and closing the window is the program's exit
// request. The window is shown and hidden by the ShowRule; while it is hidden the terminal is
// the screen again and keys come from it. SDL itself is loaded only when a window is wanted.
#include <SDL.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos/console.h"
#include "platform/dos/program.h"
#include "platform/host/internal/keys.h"
#include "platform/host/internal/library.h"
#include "platform/host/internal/presenters.h"
#include "platform/host/internal/showrule.h"
#include "platform/host/screen.h"
#include "platform/pc/frame.h"
#include "platform/pc/presenter.h"
#include "platform/settings.h"

namespace host {
namespace {

// The SDL functions the presenter calls, taken from the library when a window is first
// wanted: a program that never opens one does not load SDL and all it pulls in.
#define YX_SDL_FUNCTIONS(X)                                                                        \
    X(CreateRenderer)                                                                              \
    X(CreateTexture)                                                                               \
    X(CreateWindow)                                                                                \
    X(Delay)                                                                                       \
    X(DestroyRenderer)                                                                             \
    X(DestroyTexture)                                                                              \
    X(DestroyWindow)                                                                               \
    X(GetError)                                                                                    \
    X(GetModState)                                                                                 \
    X(GetTicks)                                                                                    \
    X(HideWindow)                                                                                  \
    X(Init)                                                                                        \
    X(PollEvent)                                                                                   \
    X(Quit)                                                                                        \
    X(RaiseWindow)                                                                                 \
    X(RenderClear)                                                                                 \
    X(RenderCopy)                                                                                  \
    X(RenderPresent)                                                                               \
    X(RenderSetLogicalSize)                                                                        \
    X(SetHint)                                                                                     \
    X(SetRenderDrawColor)                                                                          \
    X(SetWindowSize)                                                                               \
    X(ShowWindow)                                                                                  \
    X(StartTextInput)                                                                              \
    X(UpdateTexture)                                                                               \
    X(WaitEventTimeout)

struct SdlApi {
#define YX_SDL_MEMBER(name) decltype(&SDL_##name) name = nullptr;
    YX_SDL_FUNCTIONS(YX_SDL_MEMBER)
#undef YX_SDL_MEMBER
};

// Opened when a window is first wanted; null when the library or one of its functions is
// missing (then there is no window, as when SDL finds no display).
const SdlApi* load_sdl() {
    static Library lib;
    static SdlApi api;
    static bool have = false;
    std::string error;
    if (!lib.open("libSDL2-2.0.so.0", error)) {
        have = false;
        return nullptr;
    }
    if (have) return &api;
    have = true;
#define YX_SDL_GET(name) have = have && lib.get("SDL_" #name, api.name, error);
    YX_SDL_FUNCTIONS(YX_SDL_GET)
#undef YX_SDL_GET
    if (!have) lib.close();
    return have ? &api : nullptr;
}

const SdlApi* sdl = nullptr; // set once the library is there

constexpr Uint32 kFrameMs = 16;        // at most about 60 pictures a second
constexpr int kPollsBeforeSleep = 200; // empty polls in a row before the idle sleep

// Names of the keys that are not characters (key_by_name takes them with modifiers).
const char* special_name(SDL_Keycode k) {
    switch (k) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return "enter";
    case SDLK_ESCAPE:
        return "esc";
    case SDLK_TAB:
        return "tab";
    case SDLK_BACKSPACE:
        return "backspace";
    case SDLK_UP:
        return "up";
    case SDLK_DOWN:
        return "down";
    case SDLK_LEFT:
        return "left";
    case SDLK_RIGHT:
        return "right";
    case SDLK_HOME:
        return "home";
    case SDLK_END:
        return "end";
    case SDLK_PAGEUP:
        return "pgup";
    case SDLK_PAGEDOWN:
        return "pgdn";
    case SDLK_INSERT:
        return "insert";
    case SDLK_DELETE:
        return "delete";
    case SDLK_F1:
        return "f1";
    case SDLK_F2:
        return "f2";
    case SDLK_F3:
        return "f3";
    case SDLK_F4:
        return "f4";
    case SDLK_F5:
        return "f5";
    case SDLK_F6:
        return "f6";
    case SDLK_F7:
        return "f7";
    case SDLK_F8:
        return "f8";
    case SDLK_F9:
        return "f9";
    case SDLK_F10:
        return "f10";
    case SDLK_F11:
        return "f11";
    case SDLK_F12:
        return "f12";
    default:
        return nullptr;
    }
}

uint8_t shift_bits(Uint16 mod) {
    uint8_t b = 0;
    if (mod & KMOD_RSHIFT) b |= kRightShift;
    if (mod & KMOD_LSHIFT) b |= kLeftShift;
    if (mod & KMOD_CTRL) b |= kCtrl;
    if (mod & KMOD_ALT) b |= kAlt;
    if (mod & KMOD_NUM) b |= 0x20;
    if (mod & KMOD_CAPS) b |= 0x40;
    return b;
}

std::string prefix_of(Uint16 mod) {
    std::string p;
    if (mod & KMOD_CTRL) p += "ctrl+";
    if (mod & KMOD_ALT) p += "alt+";
    if (mod & KMOD_SHIFT) p += "shift+";
    return p;
}

// SDL's video started on the display that is named, once: the first caller does it and later
// callers get its answer (SDL keeps the video on; make_sdl's window goes on it).
struct VideoStart {
    bool tried = false, ok = false;
    const char* why = ""; // static text, or SDL's error kept in `error`
    char error[256] = {};
};
VideoStart g_video;

bool start_video(std::string& why) {
    if (g_video.tried) {
        why = g_video.why;
        return g_video.ok;
    }
    // Only where there is a display to open: without one SDL might try a console video
    // driver and take the machine's screen.
    if (!display_named()) {
        why = "no display is named (DISPLAY, WAYLAND_DISPLAY)";
        return false;
    }
    g_video.tried = true;
    const SdlApi* api = load_sdl();
    if (!api) {
        g_video.why = "the SDL2 library is not installed";
        why = g_video.why;
        return false;
    }
    sdl = api;
    // Ctrl-C and termination signals stay with the DOS services.
    sdl->SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    sdl->SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0"); // nearest neighbour: sharp pixels
    // Only the display that is named: when it cannot be reached SDL would go on to a video
    // driver that shows nothing (a window nobody sees, waiting for keys that never come).
    if (!std::getenv("SDL_VIDEODRIVER"))
        sdl->SetHint(SDL_HINT_VIDEODRIVER, std::getenv("WAYLAND_DISPLAY") ? "wayland,x11" : "x11");
    if (sdl->Init(SDL_INIT_VIDEO) != 0) {
        std::snprintf(g_video.error, sizeof g_video.error, "the display cannot be opened: %s",
                      sdl->GetError());
        g_video.why = g_video.error;
        why = g_video.why;
        return false;
    }
    g_video.ok = true;
    return true;
}

void stop_video() {
    sdl->Quit();
    g_video = VideoStart{};
}

class Sdl : public pc::Presenter {
public:
    Sdl(SDL_Window* w, SDL_Renderer* r) : win_(w), ren_(r), rule_(pc::start_mode()) {
        long scale = plat::setting_number("YX_SCALE", 2);
        scale_ = static_cast<int>(std::clamp(scale, 1L, 8L));
    }
    ~Sdl() override { close(); }

    // A mode set hides the window at once; showing it waits for the program to look for
    // input, by which time the adapter is programmed for the mode it will show (a Hercules
    // card goes to graphics before its CRT controller gets the graphics values).
    void mode_changed() override {
        want_shown_ = rule_.mode_set(pc::display_mode());
        if (!want_shown_ && shown_) hide();
        if (shown_) dirty_ = true;
    }

    void idle(pc::Idle how) override {
        if (want_shown_ && !shown_) show();
        bool wait = how == pc::Idle::wait;
        if (!shown_) {
            idle_hidden(wait);
            return;
        }
        int before = pc::queued_keys();
        pump(0);
        present(wait);
        if (!wait) {
            // A program that drew since its last poll is busy, not waiting: no sleep for it.
            const uint64_t gen = pc::video_generation();
            if (pc::queued_keys() > before || gen != polled_gen_) {
                empty_polls_ = 0;
            } else if (++empty_polls_ > kPollsBeforeSleep) {
                sdl->Delay(1);
            }
            polled_gen_ = gen;
            return;
        }
        while (pc::queued_keys() == 0 && shown_) {
            pump(static_cast<int>(kFrameMs));
            present(false);
        }
    }

    void shutdown() override { close(); }

private:
    void close() {
        if (!win_) return;
        if (tex_) sdl->DestroyTexture(tex_);
        sdl->DestroyRenderer(ren_);
        sdl->DestroyWindow(win_);
        stop_video();
        tex_ = nullptr;
        ren_ = nullptr;
        win_ = nullptr;
        shown_ = false;
    }

    // With the window hidden keys come from the terminal through the console; with no
    // terminal to type on, the window comes back so that the program can be answered.
    void idle_hidden(bool wait) {
        for (;;) {
            SDL_Event e;
            while (sdl->PollEvent(&e)) {
            }
            int k = dos::key_poll();
            if (k >= 0) {
                pc::push_key(static_cast<uint16_t>(k));
                return;
            }
            if (k == dos::kEndOfInput || (wait && dos::terminal_fd() < 0)) {
                show();
                return;
            }
            if (!wait) return;
            sdl->Delay(10);
        }
    }

    void show() {
        shown_ = true;
        want_shown_ = true;
        dirty_ = true;
        console_keys(true);
        present(true); // sizes the window for the picture first
        sdl->ShowWindow(win_);
        sdl->RaiseWindow(win_);
        dirty_ = true;
        present(true);
    }

    void hide() {
        shown_ = false;
        want_shown_ = false;
        console_keys(false);
        sdl->HideWindow(win_);
    }

    // The window's size for the picture: the mode's pixels times YX_SCALE, 200-row modes
    // with their rows doubled; fitted again whenever the picture's size changes.
    void fit_window(const pc::Frame& f) {
        int h = f.double_rows ? f.height * 2 : f.height;
        if (f.width != logical_w_ || h != logical_h_) {
            logical_w_ = f.width;
            logical_h_ = h;
            sdl->SetWindowSize(win_, f.width * scale_, h * scale_);
            sdl->RenderSetLogicalSize(ren_, f.width, h);
        }
    }

    void pump(int wait_ms) {
        closed_in_pump_ = false;
        SDL_Event e;
        bool have = wait_ms > 0 ? sdl->WaitEventTimeout(&e, wait_ms) : sdl->PollEvent(&e);
        while (have) {
            handle(e);
            have = sdl->PollEvent(&e);
        }
        // The shift state is the keyboard's, live (a lone Alt tap shows in it), with the
        // Shift, Ctrl and Alt of a key still in the queue: a program that takes Alt+F after
        // Alt was let go still sees it with Alt.
        if (pc::queued_keys() == 0) key_shift_ = 0;
        pc::set_shift(
            static_cast<uint8_t>(shift_bits(static_cast<Uint16>(sdl->GetModState())) | key_shift_));
    }

    void handle(const SDL_Event& e) {
        switch (e.type) {
        case SDL_QUIT:
            // Closing the last window brings a quit event after the close event: one request.
            if (!closed_in_pump_) closed();
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
                closed_in_pump_ = true;
                closed();
            }
            if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                dirty_ = true;
            break;
        case SDL_KEYDOWN:
            key_down(e.key.keysym);
            break;
        case SDL_TEXTINPUT:
            text(e.text.text);
            break;
        case SDL_MOUSEMOTION:
            mouse_to(e.motion.x, e.motion.y);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            mouse_to(e.button.x, e.button.y);
            int b = e.button.button == SDL_BUTTON_LEFT    ? 0
                    : e.button.button == SDL_BUTTON_RIGHT ? 1
                                                          : -1;
            if (b >= 0) pc::mouse_button(b, e.type == SDL_MOUSEBUTTONDOWN);
            break;
        }
        default:
            break;
        }
    }

    // Closing the window asks the program to end; closing it again once it was asked ends
    // the process (a program that no longer listens can still be left).
    void closed() {
        if (screen::exit_requested()) dos::exit(3);
        screen::request_exit();
    }

    void key_down(const SDL_Keysym& k) {
        Uint16 mod = k.mod;
        // The text input that SDL sends after this key belongs to it: with Ctrl or Alt held
        // the key is taken here and its text is not typed again. The key's own state decides,
        // not the keyboard's when the text comes (Alt may be up by then).
        text_taken_ = (mod & (KMOD_CTRL | KMOD_ALT)) != 0;
        key_shift_ =
            static_cast<uint8_t>(shift_bits(mod) & (kLeftShift | kRightShift | kCtrl | kAlt));
        NamedKey key;
        if (k.sym == SDLK_PAUSE && (mod & KMOD_CTRL)) {
            pc::ctrl_break();
            return;
        }
        if (const char* name = special_name(k.sym)) {
            if (key_by_name(prefix_of(mod) + name, key) || key_by_name(name, key))
                pc::push_key(key.word);
            return;
        }
        // Characters come as text input, except with Ctrl or Alt held.
        if (!(mod & (KMOD_CTRL | KMOD_ALT))) return;
        if (k.sym >= 0x20 && k.sym < 0x7F) {
            std::string name = prefix_of(mod & ~KMOD_SHIFT);
            name += static_cast<char>(k.sym);
            if (key_by_name(name, key)) pc::push_key(key.word);
        }
    }

    void text(const char* utf8) {
        if (text_taken_) { // taken as a key already
            text_taken_ = false;
            return;
        }
        std::string_view s(utf8);
        while (!s.empty()) {
            NamedKey key;
            bool got = false;
            size_t used = decode_terminal_key(s, false, key, got);
            if (used == 0) break;
            s.remove_prefix(used);
            if (got) pc::push_key(key.word);
        }
    }

    void mouse_to(int x, int y) {
        int w = 0, h = 0;
        pc::mouse_range(w, h);
        if (w == 0 || logical_w_ == 0 || logical_h_ == 0) return;
        pc::mouse_move(x * w / logical_w_, y * h / logical_h_);
    }

    void present(bool now) {
        if (!win_) return;
        uint64_t gen = pc::video_generation();
        if (gen == drawn_gen_ && !dirty_) return;
        Uint32 t = sdl->GetTicks();
        if (!now && !dirty_ && t - drawn_at_ < kFrameMs) return;
        drawn_gen_ = gen;
        drawn_at_ = t;
        dirty_ = false;
        pc::Frame f = pc::decode_frame(true);
        if (f.width == 0) return;
        fit_window(f);
        if (!tex_ || f.width != tex_w_ || f.height != tex_h_) {
            if (tex_) sdl->DestroyTexture(tex_);
            tex_ = sdl->CreateTexture(ren_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                      f.width, f.height);
            tex_w_ = f.width;
            tex_h_ = f.height;
            if (!tex_) return;
        }
        rgb_.resize(f.pixels.size());
        for (size_t i = 0; i < f.pixels.size(); ++i) {
            uint8_t p = f.pixels[i];
            rgb_[i] = 0xFF000000u | (p < f.palette.size() ? f.palette[p] : 0);
        }
        sdl->UpdateTexture(tex_, nullptr, rgb_.data(), f.width * 4);
        uint32_t border = f.border < f.palette.size() ? f.palette[f.border] : 0;
        sdl->SetRenderDrawColor(ren_, static_cast<Uint8>(border >> 16),
                                static_cast<Uint8>(border >> 8), static_cast<Uint8>(border), 255);
        sdl->RenderClear(ren_);
        sdl->RenderCopy(ren_, tex_, nullptr, nullptr);
        sdl->RenderPresent(ren_);
    }

    SDL_Window* win_;
    SDL_Renderer* ren_;
    SDL_Texture* tex_ = nullptr;
    int tex_w_ = 0, tex_h_ = 0;
    int logical_w_ = 0, logical_h_ = 0;
    int scale_ = 2;
    ShowRule rule_;
    bool want_shown_ = false; // the ShowRule's answer, carried out at the next idle point
    bool shown_ = false;
    bool closed_in_pump_ = false;
    bool text_taken_ = false; // the last key was taken with Ctrl or Alt: skip its text
    uint8_t key_shift_ = 0;   // Shift, Ctrl and Alt of the last key, while it waits
    bool dirty_ = true;
    uint64_t drawn_gen_ = 0;
    Uint32 drawn_at_ = 0;
    int empty_polls_ = 0;
    uint64_t polled_gen_ = 0; // the video generation at the last poll
    std::vector<uint32_t> rgb_;
};

} // namespace

bool display_named() {
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("SDL_VIDEODRIVER");
}

namespace {

// Whether a server takes a connection on the Unix socket at `path`, in the abstract name space
// when `abstract`.
bool socket_answers(const std::string& path, bool abstract) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::size_t offset = abstract ? 1 : 0;
    if (path.size() + offset >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path + offset, path.data(), path.size());
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const auto length =
        static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size());
    const bool answers = connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0;
    close(fd);
    return answers;
}

// For a display on this machine's X server (DISPLAY ":N", ":N.S" or "unix:N" alone named):
// whether the server's socket answers, which costs far less than starting SDL to find out.
// Nothing for any other display.
std::optional<bool> local_x_server_answers() {
    const char* named = std::getenv("DISPLAY");
    if (!named || !*named || std::getenv("WAYLAND_DISPLAY") || std::getenv("SDL_VIDEODRIVER"))
        return std::nullopt;
    const std::string display = named;
    const std::size_t colon = display.rfind(':');
    if (colon == std::string::npos) return std::nullopt;
    const std::string host = display.substr(0, colon);
    if (!host.empty() && host != "unix") return std::nullopt;
    std::string number = display.substr(colon + 1);
    number = number.substr(0, number.find('.'));
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const std::string path = "/tmp/.X11-unix/X" + number;
    return socket_answers(path, true) || socket_answers(path, false);
}

} // namespace

bool display_opens() {
    if (!display_named()) return false;
    if (std::optional<bool> local = local_x_server_answers()) return *local;
    std::string why;
    return start_video(why);
}

std::unique_ptr<pc::Presenter> make_sdl(const std::string& title, std::string& why) {
    if (!start_video(why)) return nullptr;
    auto failed = [&why](const char* what) {
        why = std::string(what) + ": " + sdl->GetError();
        return nullptr;
    };
    SDL_Window* w = sdl->CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      1280, 800, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    if (!w) {
        failed("no window");
        stop_video();
        return nullptr;
    }
    // SDL's own software renderer: a picture of 640 x 480 needs no graphics card, and the
    // OpenGL renderers start threads of the graphics library that can outlive the window when
    // the program ends (a crash on the way out, seen under Xvfb).
    SDL_Renderer* r = sdl->CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE);
    if (!r) {
        failed("no renderer");
        sdl->DestroyWindow(w);
        stop_video();
        return nullptr;
    }
    sdl->StartTextInput();
    return std::make_unique<Sdl>(w, r);
}

} // namespace host
