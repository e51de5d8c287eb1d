#include "framework/outini.h"

#include "framework/ask.h"
#include "framework/getinp.h"
#include "framework/internal/output_state.h"
#include "framework/utilit.h"
#include "platform/dos/devices.h"
#include "platform/dos/names.h"
#include "platform/dos/program.h"
#include "platform/dos/streams.h"
#include "printfont/prt.h"
#include "screenfont/screenfont.h"

#include <algorithm>
#include <cctype>
#include <cstring>

OutputModes output_modes;

void reset_output_modes() {
    output_modes = OutputModes{};
}

namespace outputs {

OutputSlot slots[2];

} // namespace outputs

using outputs::slots;

OutputDescriptor& output(int i) {
    if (!slots[i].descriptor) slots[i].descriptor.emplace();
    return *slots[i].descriptor;
}

bool has_output(int i) {
    return slots[i].descriptor.has_value();
}
void set_output(int i, OutputDescriptor descriptor) {
    slots[i].descriptor = std::move(descriptor);
}
void drop_output(int i) {
    slots[i].descriptor.reset();
}

void out_new(int i, int16_t kind) {
    OutputDescriptor d;
    d.kind = kind;
    slots[i].descriptor = std::move(d);
}

namespace {

bool equal_ignoring_case(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

constexpr const char* kDeviceNames[] = {
    "con:", "prn:", "aux:", "lpt1:", "lpt2:", "com1:", "com2:", "com3:", "com4:", "nul:"};

bool is_device_name(std::string_view name) {
    for (const char* d : kDeviceNames)
        if (equal_ignoring_case(name, d)) return true;
    return false;
}

// Starts showing output 1 on the graphics screen (or in text mode on a text-only adapter).
void start_screen_output() {
    SfInfo info;
    sf_info(&info);
    int graphics = info.adapter == 0 || info.adapter == SF_ADAPTER_MDA ? 0 : 1;
    int text_height = info.adapter == SF_ADAPTER_VGA && sf_font_height() == 0 ? 16 : 0;
    if (!sf_open(graphics, 0, 0, text_height, 0, 0)) {
        print_screen_font_error(sf_error());
        exit_program(1, false);
    }
    unsigned flags = SF_FLAG_CONTROLS | SF_FLAG_CODE25;
    if (!in_text_codes) flags |= SF_FLAG_CODES;
    sf_set_flags(flags);
    sf_info(&info);
    outputs::install_screen_hooks();
    screen_output = true;
    screen_font_mode = true;
    break_hook_on();
}

// Opens the name of output i once; true when it is open.
bool open_name(int i, OutputSlot& slot, const std::string& name) {
    OutputDescriptor& d = *slot.descriptor;
    if (i == 1) {
        slot.file = std::make_unique<dos::Overwrite>();
        if (slot.file->open(name, "w") != 0) {
            slot.file.reset();
            return false;
        }
        slot.stream = slot.file->stream();
        slot.device = slot.file->direct();
        return true;
    }
    if (equal_ignoring_case(name, "screen:")) {
        start_screen_output();
        slot.screen = true;
        slot.device = true;
        return true;
    }
    if (!prt_open(name)) {
        print_printer_description_error(prt_status());
        return false;
    }
    slot.printer = true;
    slot.device = prt_is_device();
    if (prt_font_loaded && !screen_output)
        d.width = static_cast<int16_t>(d.width * prt_width_factor());
    return true;
}

// True when the font file, found as the printer-font library finds it, begins with the
// validity code of compiled fonts.
bool has_compiled_font_code(const std::string& name) {
    std::string path = find_library_file(name);
    if (path.empty()) path = find_library_file(name + ".FNT");
    dos::StreamPtr f(path.empty() ? nullptr : dos::fopen(path, "rb"));
    unsigned char code[2] = {0, 0};
    if (!f || dos::fread(code, 1, 2, f.get()) != 2) return false;
    return (code[0] | code[1] << 8) == prt_font_validity;
}

} // namespace

bool load_fonts() {
    const char* shown = silent ? nullptr : "Loading font";
    if (screen_font_mode) {
        if (sf_load_font(shown, font_file->c_str())) return true;
        print_screen_font_error(sf_error());
        return false;
    }
    if (prt_load_fonts(shown, *font_file)) {
        prt_font_loaded = true;
        return true;
    }
    int code = prt_error();
    if (code == PRT_BAD_VALIDITY) {
        if (sf_load_font(nullptr, font_file->c_str())) {
            screen_font_mode = true;
            return true;
        }
        // No printer font and no screen font either: a file without the compiled fonts'
        // validity code (a bad or too large .CHR) was meant as a screen font, and gets the
        // screen-font library's message.
        if (!has_compiled_font_code(*font_file)) {
            print_screen_font_error(sf_error());
            return false;
        }
    }
    print_printer_font_error(code);
    return false;
}

void out_open(int i) {
    OutputSlot& slot = slots[i];
    OutputDescriptor& d = output(i);
    // The fonts are loaded once, before output 1 is first opened; a file that takes over
    // from a full one keeps them.
    static bool fonts_tried = false;
    if (i == 0 && !fonts_tried) {
        fonts_tried = true;
        while (font_file && !load_fonts()) {
            font_file.reset();
            ask_font_file();
        }
    }
    if (i == 0 && screen_font_mode) d.name = "screen:";
    for (;;) {
        std::string name = d.name;
        if (is_device_name(name)) name.pop_back();
        if (name == "-" || equal_ignoring_case(name, "con")) {
            slot.to_stdout = true;
            slot.stream = dos::std_out();
            slot.remaining = -1;
            return;
        }
        // "screen:" is the screen for output 1 only; output 2 is always a file.
        bool device = dos::is_device(name) || (i == 0 && equal_ignoring_case(name, "screen:"));
        dos::FileId id;
        if (!device && dos::file_id(name, id) && is_input_file(id)) {
            // Writing over an input would destroy it before it has been read.
            message("%s is an input file; it cannot be the output\n", name.c_str());
            d.name = ask_until_given("Output file? ");
            continue;
        }
        if (!device && dos::exists(name)) {
            std::string prompt = name + " exists! Replace it [No]? ";
            if (!ask_yes_no(prompt.c_str(), false)) {
                d.name = ask_until_given("Output file? ");
                continue;
            }
        }
        if (open_name(i, slot, name)) {
            slot.name = name;
            slot.remaining = slot.device || device ? -1 : free_space(name.c_str());
            return;
        }
        message("Unable to open output file %s\n", name.c_str());
        d.name = ask_until_given("Output file? ");
    }
}

bool is_output_file(const dos::FileId& id) {
    for (const OutputSlot& slot : slots) {
        dos::FileId written;
        bool open = slot.file || slot.printer;
        if (open && !slot.name.empty() && dos::file_id(slot.name, written) && written == id)
            return true;
    }
    return false;
}

void out_open_all() {
    // An end of the program before out_close_all (an error, Ctrl-C) drops output 2's file
    // while the DOS services are still there: an old file stays as it was. (The printer-font
    // library does the same for output 1.)
    static bool hooked = false;
    if (!hooked) {
        hooked = true;
        dos::add_exit_hook([] {
            slots[1].file.reset();
            slots[1].held.reset();
            slots[1].stream = nullptr;
        });
    }
    for (int i = 0; i < 2; ++i) {
        if (!has_output(i)) continue;
        slots[i].line_count = 0;
        out_open(i);
    }
}
