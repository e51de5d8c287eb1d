// SDL2 and libpng are opened only when first needed; when they cannot be opened there is no
// window and a PNG snapshot fails with a message, and nothing else changes.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "host_test_util.h"
#include "platform/host/internal/library.h"
#include "platform/host/internal/presenters.h"
#include "platform/host/internal/snapshot.h"

namespace {

namespace fs = std::filesystem;

bool loaded(const char* soname) {
    void* h = dlopen(soname, RTLD_LAZY | RTLD_NOLOAD);
    if (h) dlclose(h);
    return h != nullptr;
}

// Loads fail while the object lives.
struct FailingLoads {
    FailingLoads() { host::fail_library_loads(true); }
    ~FailingLoads() { host::fail_library_loads(false); }
};

// A program built with the presenters needs neither library to start.
TEST(LazyLibraries, ProgramsDoNotLinkSdlOrLibpng) {
    YX_REQUIRE_TOOL("ldd");
    int status = -1;
    std::string deps = yxtest::output_of({"ldd", YX_SCREEN_DEMO}, &status);
    ASSERT_EQ(status, 0) << deps;
    EXPECT_EQ(deps.find("libSDL2"), std::string::npos) << deps;
    EXPECT_EQ(deps.find("libpng"), std::string::npos) << deps;
}

TEST(LazyLibraries, WithoutSdlThereIsNoWindow) {
    const char* old = std::getenv("DISPLAY");
    std::string saved = old ? old : "";
    setenv("DISPLAY", ":65000", 1); // a display is named, so only the missing library stops it
    {
        FailingLoads failing;
        std::string why;
        EXPECT_EQ(host::make_sdl("test", why), nullptr);
        EXPECT_EQ(why, "the SDL2 library is not installed");
    }
    if (old)
        setenv("DISPLAY", saved.c_str(), 1);
    else
        unsetenv("DISPLAY");
    EXPECT_FALSE(loaded("libSDL2-2.0.so.0"));
}

TEST(LazyLibraries, WithoutLibpngASnapshotFailsAndLeavesNoFile) {
    test_support::ScratchDir dir;
    pc::Frame frame;
    frame.width = 2;
    frame.height = 1;
    frame.pixels = {0, 1};
    frame.palette = {0x000000, 0xFFFFFF};
    std::string path = (dir / "shot.png").string();
    std::string error;
    {
        FailingLoads failing;
        EXPECT_FALSE(host::write_png(path, frame, error));
    }
    EXPECT_EQ(error.rfind(path + ": ", 0), 0u) << error;
    EXPECT_NE(error.find("libpng16.so.16"), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(path));
    // Once the library can be opened the same write works.
    error.clear();
    EXPECT_TRUE(host::write_png(path, frame, error)) << error;
    EXPECT_EQ(yxtest::read_file(path).substr(1, 3), "PNG");
}

} // namespace
