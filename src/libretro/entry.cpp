// The libretro entry points. The API is a set of plain C functions with no
// context argument, so the core's one instance lives here, and only here:
// every entry point forwards to it.
#include <cstdio>
#include <memory>

#include "libretro/core.h"
#include "libretro/libretro_api.h"
#include "libretro/options.h"

#ifndef MORVIX_VERSION
// Only a fallback: a build that defines MORVIX_VERSION itself wins. It has to be a C string, since
// retro_get_system_info hands it out as library_version.
#define MORVIX_VERSION "0.1"
#endif

using namespace morvix::retro;

namespace {

// The callbacks and option tables sit beside the core, not in it: retro_set_environment fills them
// before retro_init creates the core, and they remain when retro_deinit destroys it.
struct Instance {
    Frontend fe;
    OptionTables options;
    std::unique_ptr<Core> core;
    // Holds the result of the last coreLoad until unload or deinit clears it. It gates the
    // keyboard callback alone; the other entry points only ask whether a core exists.
    bool gameLoaded = false;
};

Instance instance;

// Null before retro_init and after retro_deinit, so callers test it first and otherwise do nothing
// or answer false, zero or null.
Core* core() { return instance.core.get(); }

// This and the functions down to imageLabel match the API's disk control pointer types, which
// carry no context, so they find the core through core().
bool setEject(bool ejected) { return core() && tapeSetEjected(*core(), ejected); }
bool getEject() { return core() && core()->tapeEjected; }
unsigned getIndex() { return core() ? core()->tapeIndex : 0; }
bool setIndex(unsigned index) { return core() && tapeSetIndex(*core(), index); }
unsigned getCount() { return core() ? unsigned(core()->tapes.size()) : 0; }
bool replaceImage(unsigned index, const retro_game_info* info) { return core() && tapeReplace(*core(), index, info); }
bool addImage() { return core() && tapeAdd(*core()); }
// Only stores the choice in the core, without checking it against the playlist. A null or empty
// path counts as success and leaves both stored fields as they were.
bool setInitialImage(unsigned index, const char* path) {
    if (!core()) return false;
    if (!path || !*path) return true;  // nothing remembered: the first tape
    core()->initialTapeIndex = index;
    core()->initialTapePath = path;
    return true;
}
bool imagePath(unsigned index, char* path, size_t length) {
    return core() && tapeImageName(*core(), index, true, path, length);
}
bool imageLabel(unsigned index, char* label, size_t length) {
    return core() && tapeImageName(*core(), index, false, label, length);
}

// The callback is registered before coreLoad runs, so a key can arrive with no content ready; such
// events are dropped.
void keyboardEvent(bool down, unsigned keycode, uint32_t character, uint16_t modifiers) {
    if (core() && instance.gameLoaded) coreKeyEvent(*core(), down, keycode, character, modifiers);
}

// Names the controls in the frontend's input menu. It relies on fe.french and fe.environment, both
// set by retro_set_environment.
void declareInputs() {
    static const char* const english[] = {"Joystick 1 up", "Joystick 1 down", "Joystick 1 left",
                                          "Joystick 1 right", "Joystick 1 fire", "Joystick 2 up",
                                          "Joystick 2 down", "Joystick 2 left", "Joystick 2 right",
                                          "Joystick 2 fire"};
    static const char* const french[] = {"Manette 1 haut", "Manette 1 bas", "Manette 1 gauche",
                                         "Manette 1 droite", "Manette 1 tir", "Manette 2 haut",
                                         "Manette 2 bas", "Manette 2 gauche", "Manette 2 droite",
                                         "Manette 2 tir"};
    // Each port takes five texts in a row: up, down, left, right, fire. Port 1 with d = 2 reads
    // index 1 * 5 + 2 = 7, "Joystick 2 left".
    const char* const* text = instance.fe.french ? french : english;
    // The order must follow the texts above, because the same d indexes both.
    static const unsigned directions[] = {RETRO_DEVICE_ID_JOYPAD_UP, RETRO_DEVICE_ID_JOYPAD_DOWN,
                                          RETRO_DEVICE_ID_JOYPAD_LEFT, RETRO_DEVICE_ID_JOYPAD_RIGHT};
    // All eight buttons get the one fire text of their port: index 4 for port 0, 9 for port 1.
    static const unsigned fire[] = {RETRO_DEVICE_ID_JOYPAD_B, RETRO_DEVICE_ID_JOYPAD_A, RETRO_DEVICE_ID_JOYPAD_Y,
                                    RETRO_DEVICE_ID_JOYPAD_X, RETRO_DEVICE_ID_JOYPAD_L, RETRO_DEVICE_ID_JOYPAD_R,
                                    RETRO_DEVICE_ID_JOYPAD_L2, RETRO_DEVICE_ID_JOYPAD_R2};
    // Indexed by language, then by the axis id itself, which works because X is 0 and Y is 1.
    static const char* const sticks[2][2] = {{"Joystick X", "Joystick Y"}, {"Manette X", "Manette Y"}};
    // Two ports of 4 directions, 8 buttons and 2 axes make 28 entries, plus one to end the list:
    // 29. A control added to the loops needs room here too.
    retro_input_descriptor descriptors[2 * (4 + 8 + 2) + 1] = {};
    int n = 0;
    for (unsigned port = 0; port < 2; ++port) {
        for (int d = 0; d < 4; ++d)
            descriptors[n++] = {port, RETRO_DEVICE_JOYPAD, 0, directions[d], text[port * 5 + unsigned(d)]};
        for (unsigned id : fire) descriptors[n++] = {port, RETRO_DEVICE_JOYPAD, 0, id, text[port * 5 + 4]};
        for (unsigned axis : {RETRO_DEVICE_ID_ANALOG_X, RETRO_DEVICE_ID_ANALOG_Y})
            descriptors[n++] = {port, RETRO_DEVICE_ANALOG, RETRO_DEVICE_INDEX_ANALOG_LEFT, axis,
                                sticks[instance.fe.french ? 1 : 0][axis]};
    }
    // The null description marks the end for the frontend, which gets no count; n is 28 here.
    descriptors[n] = {0, 0, 0, 0, nullptr};
    instance.fe.environment(RETRO_ENVIRONMENT_SET_INPUT_DESCRIPTORS, descriptors);
}

}  // namespace

extern "C" {

RETRO_API unsigned retro_api_version(void) { return RETRO_API_VERSION; }

// The frontend calls this before retro_init, so nothing here may use the core.
RETRO_API void retro_set_environment(retro_environment_t environment) {
    Frontend& fe = instance.fe;
    fe.environment = environment;
    unsigned language = RETRO_LANGUAGE_ENGLISH;
    // If the frontend cannot tell its language, the first half is false and the texts stay
    // English.
    fe.french = environment(RETRO_ENVIRONMENT_GET_LANGUAGE, &language) && language == RETRO_LANGUAGE_FRENCH;
    bool noGame = true;
    environment(RETRO_ENVIRONMENT_SET_SUPPORT_NO_GAME, &noGame);
    declareOptions(instance.options, environment, fe.french);

    // Static because the frontend may keep the pointers after this call. The initialisers go by
    // position, so they must keep the order of the struct's members.
    static const retro_disk_control_ext_callback diskExt = {
        setEject, getEject, getIndex, setIndex, getCount, replaceImage, addImage, setInitialImage, imagePath,
        imageLabel};
    static const retro_disk_control_callback disk = {setEject, getEject,     getIndex, setIndex,
                                                     getCount, replaceImage, addImage};
    // Stays 0 if the frontend does not know the query, which selects the basic interface: no
    // initial image, path or label.
    unsigned diskVersion = 0;
    if (environment(RETRO_ENVIRONMENT_GET_DISK_CONTROL_INTERFACE_VERSION, &diskVersion) && diskVersion >= 1)
        environment(RETRO_ENVIRONMENT_SET_DISK_CONTROL_EXT_INTERFACE, const_cast<retro_disk_control_ext_callback*>(&diskExt));
    else
        environment(RETRO_ENVIRONMENT_SET_DISK_CONTROL_INTERFACE, const_cast<retro_disk_control_callback*>(&disk));
}

RETRO_API void retro_set_video_refresh(retro_video_refresh_t video) { instance.fe.video = video; }
// The single-sample callback is dropped: Frontend has a field for the batch one only.
RETRO_API void retro_set_audio_sample(retro_audio_sample_t) {}
RETRO_API void retro_set_audio_sample_batch(retro_audio_sample_batch_t batch) { instance.fe.audioBatch = batch; }
RETRO_API void retro_set_input_poll(retro_input_poll_t poll) { instance.fe.inputPoll = poll; }
RETRO_API void retro_set_input_state(retro_input_state_t state) { instance.fe.inputState = state; }

RETRO_API void retro_init(void) {
    Frontend& fe = instance.fe;
    retro_log_callback log{nullptr};
    // Left null when the frontend offers no logger, so code that logs has to test it.
    fe.log = fe.environment && fe.environment(RETRO_ENVIRONMENT_GET_LOG_INTERFACE, &log) ? log.log : nullptr;
    fe.messageVersion = 0;
    if (fe.environment) fe.environment(RETRO_ENVIRONMENT_GET_MESSAGE_INTERFACE_VERSION, &fe.messageVersion);
    // The core is given a reference to instance.fe, which outlives it.
    instance.core = std::make_unique<Core>();
    coreInit(*instance.core, fe);
}

// coreDeinit has to run while the core still exists, hence before the reset.
RETRO_API void retro_deinit(void) {
    if (core()) coreDeinit(*core());
    instance.core.reset();
    instance.gameLoaded = false;
}

RETRO_API void retro_get_system_info(retro_system_info* info) {
    info->library_name = "MORVIX";
    info->library_version = MORVIX_VERSION;
    info->valid_extensions = "k7|sd|mrx|bas|txt|m3u";
    info->need_fullpath = true;  // tapes and SD images are written back to their files
    info->block_extract = false;
}

RETRO_API void retro_get_system_av_info(retro_system_av_info* info) {
    info->geometry.base_width = 336;
    info->geometry.base_height = frameHeight;
    info->geometry.max_width = maxFrameWidth;
    info->geometry.max_height = frameHeight;
    // The 80-column picture has the 40-column one's shape: the frontend
    // stretches it to the same size.
    info->geometry.aspect_ratio = 336.0f / 270.0f;
    info->timing.fps = frameRate;
    // 48000 / 50 gives 960 output samples for each picture, against the machine's own 400.
    info->timing.sample_rate = outputRate;
}

RETRO_API void retro_set_controller_port_device(unsigned, unsigned) {}

RETRO_API void retro_reset(void) {
    if (core()) coreReset(*core());
}

RETRO_API void retro_run(void) {
    if (core()) coreRun(*core());
}

RETRO_API size_t retro_serialize_size(void) { return core() ? coreStateSize(*core()) : 0; }
RETRO_API bool retro_serialize(void* data, size_t size) { return core() && coreSaveState(*core(), data, size); }
RETRO_API bool retro_unserialize(const void* data, size_t size) {
    return core() && coreLoadState(*core(), data, size);
}

RETRO_API void retro_cheat_reset(void) {}
RETRO_API void retro_cheat_set(unsigned, bool, const char*) {}

RETRO_API bool retro_load_game(const retro_game_info* game) {
    if (!core()) return false;
    retro_pixel_format format = RETRO_PIXEL_FORMAT_XRGB8888;
    // The core's frame buffer holds 32-bit pixels, so a refusal ends the load before coreLoad is
    // reached.
    if (!instance.fe.environment(RETRO_ENVIRONMENT_SET_PIXEL_FORMAT, &format)) {
        tellUser(*core(), RETRO_LOG_ERROR, "the frontend does not take XRGB8888 pictures");
        return false;
    }
    declareInputs();
    retro_keyboard_callback keyboard{keyboardEvent};
    instance.fe.environment(RETRO_ENVIRONMENT_SET_KEYBOARD_CALLBACK, &keyboard);
    instance.gameLoaded = coreLoad(*core(), game);
    return instance.gameLoaded;
}

RETRO_API bool retro_load_game_special(unsigned, const retro_game_info*, size_t) { return false; }

// The core itself survives, so another retro_load_game can follow without a new retro_init.
RETRO_API void retro_unload_game(void) {
    if (core()) coreUnload(*core());
    instance.gameLoaded = false;
}

RETRO_API unsigned retro_get_region(void) { return RETRO_REGION_PAL; }

// The pointers lead into the live machine and are good only as long as it exists. Other ids, save
// RAM included, give null here and 0 in retro_get_memory_size.
RETRO_API void* retro_get_memory_data(unsigned id) {
    if (!core()) return nullptr;
    if (id == RETRO_MEMORY_SYSTEM_RAM) return core()->m->mem.ram;
    if (id == RETRO_MEMORY_VIDEO_RAM) return core()->m->video.videoRam;
    return nullptr;
}

RETRO_API size_t retro_get_memory_size(unsigned id) {
    if (!core()) return 0;
    // sizeof gives the full size only for an array member; a pointer in its place would yield the
    // pointer's size.
    if (id == RETRO_MEMORY_SYSTEM_RAM) return sizeof core()->m->mem.ram;
    if (id == RETRO_MEMORY_VIDEO_RAM) return sizeof core()->m->video.videoRam;
    return 0;
}

}  // extern "C"
