// A small libretro frontend for the tests: it loads morvix_libretro.so with
// dlopen and drives it through the exported C functions, as RetroArch does,
// answering the environment calls the core makes and keeping what it is
// handed (frames, sound, messages, options, the keyboard and disk
// callbacks).
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "libretro/libretro_api.h"

namespace morvix::test {

// Binary mode keeps the bytes as they are on disk. A file that can't be opened yields an empty
// string, so a missing file and an empty one look the same to the caller.
inline std::string readText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces the contents of an existing file. The temporary stream is destroyed at the end of the
// statement, so the text is flushed and the file closed before this returns.
inline void writeText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Only one instance may live at a time: libretro's callbacks carry no user pointer, so the static
// functions below find their object through current(). A test constructs it, checks ok(), calls
// start() and then load() before running frames.
class TestFrontend {
public:
    // The core's API, looked up by name in the library.
    struct Api {
        void (*set_environment)(retro_environment_t);
        void (*set_video_refresh)(retro_video_refresh_t);
        void (*set_audio_sample)(retro_audio_sample_t);
        void (*set_audio_sample_batch)(retro_audio_sample_batch_t);
        void (*set_input_poll)(retro_input_poll_t);
        void (*set_input_state)(retro_input_state_t);
        void (*init)();
        void (*deinit)();
        unsigned (*api_version)();
        void (*get_system_info)(retro_system_info*);
        void (*get_system_av_info)(retro_system_av_info*);
        void (*reset)();
        void (*run)();
        size_t (*serialize_size)();
        bool (*serialize)(void*, size_t);
        bool (*unserialize)(const void*, size_t);
        bool (*load_game)(const retro_game_info*);
        void (*unload_game)();
        void* (*get_memory_data)(unsigned);
        size_t (*get_memory_size)(unsigned);
    } api{};

    std::string systemDir, saveDir;
    // Holds only the values a test has set. A key absent here falls back to declaredDefaults.
    std::map<std::string, std::string> options;  // what GET_VARIABLE answers
    std::map<std::string, std::string> declaredDefaults;
    bool optionsUpdated = false;
    unsigned language = RETRO_LANGUAGE_ENGLISH;
    // Stays -1 until the core asks for a format, and records the request even when it is refused.
    int pixelFormat = -1;
    std::vector<std::string> logLines, messages;
    std::vector<retro_input_descriptor> descriptors;
    retro_keyboard_event_t keyboard = nullptr;
    retro_disk_control_ext_callback disk{};
    bool diskSet = false;

    // Pixels are packed without row padding, so pixel (x, y) is at frame[y * width + x].
    std::vector<uint32_t> frame;
    unsigned width = 0, height = 0;
    // Counts each video callback, including those that repeat the previous picture.
    int framesShown = 0;
    // Left and right samples alternate, so the vector holds two values per audio frame.
    std::vector<int16_t> audio;  // this frame's
    // Indexed by port, then by joypad button id. Tests write it directly and the core reads it
    // through inputState().
    int16_t pad[2][16] = {};
    // Left stick only, indexed by port, then by axis id (0 for X, 1 for Y).
    int16_t analog[2][2] = {};

    explicit TestFrontend(const std::filesystem::path& work) {
        current() = this;
        systemDir = (work / "system").string();
        saveDir = (work / "saves").string();
        std::filesystem::create_directories(systemDir);
        std::filesystem::create_directories(saveDir);
        // RTLD_NOW resolves the library's symbols here, so an unresolved one fails the load at
        // once and not in the middle of a test. RTLD_LOCAL keeps its symbols from being used to
        // resolve other libraries.
        handle_ = dlopen(MORVIX_LIBRETRO_PATH, RTLD_NOW | RTLD_LOCAL);
        if (!handle_) ADD_FAILURE() << dlerror();
        else bind();
    }
    ~TestFrontend() {
        // The order matters: deinit runs code inside the library, so it must come before dlclose,
        // and current() is cleared last so that a callback made during deinit, such as a log line,
        // still finds this object.
        if (initialised_) api.deinit();
        if (handle_) dlclose(handle_);
        current() = nullptr;
    }

    bool ok() const { return handle_ && api.run; }

    // Needs ok() to be true. The callbacks are installed before init, because libretro lets a core
    // use the environment callback from there on.
    void start() {
        api.set_environment(&environment);
        api.set_video_refresh(&video);
        api.set_audio_sample(&sample);
        api.set_audio_sample_batch(&batch);
        api.set_input_poll(&poll);
        api.set_input_state(&inputState);
        api.init();
        initialised_ = true;
    }

    // An empty path passes a null info, which is libretro's way of starting a core without
    // content. Otherwise only the path is given, with no data buffer, so the core has to open the
    // file itself.
    bool load(const std::string& path) {
        retro_game_info info{path.c_str(), nullptr, 0, nullptr};
        return api.load_game(path.empty() ? nullptr : &info);
    }

    void runFrames(int n) {
        for (int i = 0; i < n; ++i) runFrame();
    }
    void runFrame() {
        // Clearing before the run leaves exactly this frame's sound in audio afterwards. A test
        // that needs sound across several frames must collect it after each call.
        audio.clear();
        api.run();
    }

    // The size is asked for on each call. A failed serialize is recorded as a test failure, but
    // the buffer is still returned.
    std::vector<uint8_t> state() {
        std::vector<uint8_t> s(api.serialize_size());
        EXPECT_TRUE(api.serialize(s.data(), s.size()));
        return s;
    }

    const uint8_t* ram() { return static_cast<const uint8_t*>(api.get_memory_data(RETRO_MEMORY_SYSTEM_RAM)); }
    // Address 0x4000 is the first byte of the core's system RAM, so peek(0x4010) reads ram()[16].
    // The address must be at least 0x4000 and inside the size the core reports, as nothing is
    // checked here.
    uint8_t peek(uint16_t address) { return ram()[address - 0x4000]; }

    void key(unsigned code, bool down, uint32_t character = 0, uint16_t modifiers = 0) {
        // The callback exists only once the core has registered it through the environment. A
        // failed ASSERT returns from key() alone, and the calling test carries on.
        ASSERT_NE(keyboard, nullptr);
        keyboard(down, code, character, modifiers);
    }

    void setOption(const std::string& key, const std::string& value) {
        options[key] = value;
        // The core learns of the change when it next asks GET_VARIABLE_UPDATE. The flag is raised
        // even if the value is the same as before.
        optionsUpdated = true;
    }

    // Matches a substring in any line since construction, as logLines is never emptied here.
    bool logged(const std::string& text) const {
        for (const std::string& line : logLines)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
    bool told(const std::string& text) const {
        for (const std::string& line : messages)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }

private:
    void* handle_ = nullptr;
    bool initialised_ = false;

    static TestFrontend*& current() {
        static TestFrontend* frontend = nullptr;
        return frontend;
    }

    template <typename T>
    void find(T& slot, const char* name) {
        // T is deduced from the Api field, so the cast always matches the slot's own type. A
        // missing name is reported without stopping, so one run lists all of them.
        slot = reinterpret_cast<T>(dlsym(handle_, name));
        if (!slot) ADD_FAILURE() << "missing " << name;
    }
    void bind() {
        find(api.set_environment, "retro_set_environment");
        find(api.set_video_refresh, "retro_set_video_refresh");
        find(api.set_audio_sample, "retro_set_audio_sample");
        find(api.set_audio_sample_batch, "retro_set_audio_sample_batch");
        find(api.set_input_poll, "retro_set_input_poll");
        find(api.set_input_state, "retro_set_input_state");
        find(api.init, "retro_init");
        find(api.deinit, "retro_deinit");
        find(api.api_version, "retro_api_version");
        find(api.get_system_info, "retro_get_system_info");
        find(api.get_system_av_info, "retro_get_system_av_info");
        find(api.reset, "retro_reset");
        find(api.run, "retro_run");
        find(api.serialize_size, "retro_serialize_size");
        find(api.serialize, "retro_serialize");
        find(api.unserialize, "retro_unserialize");
        find(api.load_game, "retro_load_game");
        find(api.unload_game, "retro_unload_game");
        find(api.get_memory_data, "retro_get_memory_data");
        find(api.get_memory_size, "retro_get_memory_size");
    }

    static void log(retro_log_level, const char* format, ...) {
        char text[4096];
        va_list args;
        va_start(args, format);
        // Text beyond 4095 characters is cut off, and the result is always terminated.
        std::vsnprintf(text, sizeof text, format, args);
        va_end(args);
        current()->logLines.push_back(text);
    }

    // Runs inside calls into the core. Returning false tells the core that a command is
    // unsupported. Strings are handed out as pointers into this object's members, so they last
    // only until the member changes.
    static bool environment(unsigned command, void* data) {
        TestFrontend& f = *current();
        switch (command) {
            case RETRO_ENVIRONMENT_GET_SYSTEM_DIRECTORY:
                *static_cast<const char**>(data) = f.systemDir.c_str();
                return true;
            case RETRO_ENVIRONMENT_GET_SAVE_DIRECTORY:
                *static_cast<const char**>(data) = f.saveDir.c_str();
                return true;
            case RETRO_ENVIRONMENT_SET_PIXEL_FORMAT:
                f.pixelFormat = *static_cast<const int*>(data);
                // Only 32-bit pixels are accepted, since video() copies four bytes per pixel.
                return f.pixelFormat == RETRO_PIXEL_FORMAT_XRGB8888;
            case RETRO_ENVIRONMENT_GET_LANGUAGE: *static_cast<unsigned*>(data) = f.language; return true;
            case RETRO_ENVIRONMENT_GET_LOG_INTERFACE:
                static_cast<retro_log_callback*>(data)->log = &log;
                return true;
            case RETRO_ENVIRONMENT_GET_MESSAGE_INTERFACE_VERSION: *static_cast<unsigned*>(data) = 1; return true;
            case RETRO_ENVIRONMENT_SET_MESSAGE_EXT:
                f.messages.push_back(static_cast<const retro_message_ext*>(data)->msg);
                return true;
            case RETRO_ENVIRONMENT_GET_CORE_OPTIONS_VERSION: *static_cast<unsigned*>(data) = 2; return true;
            case RETRO_ENVIRONMENT_SET_CORE_OPTIONS_V2_INTL: {
                const retro_core_options_v2* us = static_cast<const retro_core_options_v2_intl*>(data)->us;
                // The list ends at the entry with a null key. Only the US English definitions are
                // read, whatever language is set.
                for (const retro_core_option_v2_definition* d = us->definitions; d->key; ++d)
                    f.declaredDefaults[d->key] = d->default_value;
                return true;
            }
            case RETRO_ENVIRONMENT_GET_VARIABLE: {
                auto* v = static_cast<retro_variable*>(data);
                // A value set by the test wins over the core's declared default, and a key known
                // to neither is refused. Map entries don't move when others are added, so the
                // pointer stays good until this value is changed.
                auto it = f.options.find(v->key);
                if (it == f.options.end()) {
                    auto d = f.declaredDefaults.find(v->key);
                    if (d == f.declaredDefaults.end()) return false;
                    v->value = d->second.c_str();
                    return true;
                }
                v->value = it->second.c_str();
                return true;
            }
            case RETRO_ENVIRONMENT_GET_VARIABLE_UPDATE:
                *static_cast<bool*>(data) = f.optionsUpdated;
                // Reading the flag clears it, so each batch of setOption() calls is announced
                // once.
                f.optionsUpdated = false;
                return true;
            case RETRO_ENVIRONMENT_SET_INPUT_DESCRIPTORS:
                f.descriptors.clear();
                // The list ends at a null description. The copies still point at the core's own
                // strings.
                for (auto* d = static_cast<const retro_input_descriptor*>(data); d->description; ++d)
                    f.descriptors.push_back(*d);
                return true;
            case RETRO_ENVIRONMENT_SET_KEYBOARD_CALLBACK:
                f.keyboard = static_cast<const retro_keyboard_callback*>(data)->callback;
                return true;
            case RETRO_ENVIRONMENT_GET_DISK_CONTROL_INTERFACE_VERSION: *static_cast<unsigned*>(data) = 1; return true;
            case RETRO_ENVIRONMENT_SET_DISK_CONTROL_EXT_INTERFACE:
                f.disk = *static_cast<const retro_disk_control_ext_callback*>(data);
                f.diskSet = true;
                return true;
            case RETRO_ENVIRONMENT_SET_SUPPORT_NO_GAME: return true;
            default: return false;
        }
    }

    static void video(const void* data, unsigned width, unsigned height, size_t pitch) {
        TestFrontend& f = *current();
        ++f.framesShown;
        // Null data is libretro's signal to repeat the last picture, so the stored frame and its
        // size are left alone.
        if (!data) return;
        f.width = width;
        f.height = height;
        f.frame.resize(size_t(width) * height);
        // The pitch is in bytes and may exceed the visible row, so rows are copied one by one.
        // With width 320 and pitch 2048, row 1 is read from byte 2048 and stored from pixel 320.
        for (unsigned y = 0; y < height; ++y)
            std::memcpy(f.frame.data() + size_t(y) * width, static_cast<const uint8_t*>(data) + y * pitch,
                        size_t(width) * 4);
    }
    static void sample(int16_t left, int16_t right) {
        current()->audio.push_back(left);
        current()->audio.push_back(right);
    }
    static size_t batch(const int16_t* data, size_t frames) {
        // One frame is a left and right pair, hence 2 * frames values. Returning frames reports
        // all of them as consumed.
        current()->audio.insert(current()->audio.end(), data, data + 2 * frames);
        return frames;
    }
    static void poll() {}
    static int16_t inputState(unsigned port, unsigned device, unsigned index, unsigned id) {
        TestFrontend& f = *current();
        // The port is checked first because it indexes two-row arrays. Anything outside the
        // buttons and left stick reads as 0, meaning not pressed or centred.
        if (port > 1) return 0;
        if (device == RETRO_DEVICE_JOYPAD && id < 16) return f.pad[port][id];
        if (device == RETRO_DEVICE_ANALOG && index == RETRO_DEVICE_INDEX_ANALOG_LEFT && id < 2)
            return f.analog[port][id];
        return 0;
    }
};

// Each test in a folder of its own, which is also the working directory.
class FrontendTest : public testing::Test {
protected:
    void SetUp() override {
        old_ = std::filesystem::current_path();
        // The process id and test name keep tests run in parallel processes apart. Anything left
        // under the same name is removed before the folder is made.
        dir_ = std::filesystem::temp_directory_path() /
               ("morvix-libretro-" + std::to_string(getpid()) + "-" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        std::filesystem::current_path(dir_);
    }
    void TearDown() override {
        // Leave the folder before deleting it, or the process would be left in a working directory
        // that no longer exists.
        std::filesystem::current_path(old_);
        std::filesystem::remove_all(dir_);
    }
    std::filesystem::path dir_, old_;
};

}  // namespace morvix::test
