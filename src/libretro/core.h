// MORVIX as a libretro core: one machine, the frontend's callbacks, and what
// the core does around them (content, start-up typing, frames, sound,
// input, states, the tape playlist). The exported C functions (entry.cpp)
// only forward to these.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "input/joystick.h"
#include "input/symbolic_keys.h"
#include "input/typing.h"
#include "libretro/libretro_api.h"
#include "libretro/options.h"
#include "machine/machine.h"

namespace morvix::retro {

inline constexpr int outputRate = 48000;    // the frontend's sound: a standard rate
inline constexpr double frameRate = 50.0;   // the machine's picture
inline constexpr int maxFrameWidth = 504;   // 80-column codes; 336 in the 40-column ones
inline constexpr int frameHeight = 270;
inline constexpr int samplesPerFrame = 400; // the machine's own 20000 a second

struct Frontend {
    retro_environment_t environment = nullptr;
    retro_video_refresh_t video = nullptr;
    retro_audio_sample_batch_t audioBatch = nullptr;
    retro_input_poll_t inputPoll = nullptr;
    retro_input_state_t inputState = nullptr;
    retro_log_printf_t log = nullptr;
    unsigned messageVersion = 0;
    bool french = false;
};

enum class ContentKind { none, tape, sdImage, snapshot, listing };

struct Core {
    Frontend* fe = nullptr;
    std::unique_ptr<Machine> m = makeMachine();
    CoreOptions options;       // what the machine was built with
    CoreOptions wanted;        // what the frontend's options say now
    std::string firmwareFolder;

    ContentKind content = ContentKind::none;
    std::string contentPath;
    std::string listing;        // the text a listing content types, RUN included
    std::vector<uint8_t> snapshotFile;  // a snapshot content, read and checked

    // Tape playlist (the frontend's disk control).
    std::vector<std::string> tapes;
    unsigned tapeIndex = 0;
    bool tapeEjected = false;
    unsigned initialTapeIndex = 0;
    std::string initialTapePath;

    // Start-up: frames to run before BASIC takes typing, then what to type.
    int bootFrames = 0;
    std::string startText;
    TypingFeeder feeder;

    SymbolicKeys symbolicKeys;
    HostJoystickLink joysticks[2];
    std::vector<bool> keyDown = std::vector<bool>(RETROK_LAST, false);

    std::vector<uint32_t> frame = std::vector<uint32_t>(size_t(maxFrameWidth) * frameHeight, 0);
    unsigned frameWidth = 0;  // none taken yet
    std::vector<uint8_t> levels = std::vector<uint8_t>(2 * samplesPerFrame);
    std::vector<int16_t> audio;
    int resamplePhase = 0;  // in twelfths of an input sample
    int16_t previousSample = 0;
    uint64_t framesRun = 0;
};

void coreInit(Core& c, Frontend& fe);
void coreDeinit(Core& c);
bool coreLoad(Core& c, const retro_game_info* game);
void coreUnload(Core& c);
void coreReset(Core& c);
void coreRun(Core& c);
void coreKeyEvent(Core& c, bool down, unsigned keycode, uint32_t character, uint16_t modifiers);
size_t coreStateSize(const Core& c);
bool coreSaveState(Core& c, void* data, size_t size);
bool coreLoadState(Core& c, const void* data, size_t size);

// The tape playlist.
bool tapeSetEjected(Core& c, bool ejected);
bool tapeSetIndex(Core& c, unsigned index);
bool tapeReplace(Core& c, unsigned index, const retro_game_info* info);
bool tapeAdd(Core& c);
bool tapeImageName(const Core& c, unsigned index, bool pathWanted, char* out, size_t length);

// Message to the user, through the frontend's log and its on-screen messages.
void tellUser(Core& c, retro_log_level level, const std::string& text);

}  // namespace morvix::retro
