#include "libretro/core.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/audio_samples.h"
#include "input/keyboard.h"
#include "input/text_codes.h"
#include "libretro/keys.h"
#include "machine/firmware.h"
#include "peripherals/cassette.h"
#include "peripherals/printer.h"
#include "peripherals/sd_card.h"
#include "peripherals/tape_listing.h"
#include "persistence/read_file.h"
#include "persistence/snapshot.h"
#include "persistence/snapshot_timing.h"
#include "persistence/medium_recovery.h"

namespace morvix::retro {

namespace {

// As the headless runner does: BASIC boots with its interrupts and picture
// for a second before it is typed to.
constexpr int bootFrameCount = 50;
// Instructions the typing may run in one frame while it waits for BASIC to
// read the keyboard.
constexpr uint64_t typingFrameInstructions = 4'000'000;
// The desktop's bound for a typed file, far beyond any listing.
constexpr size_t maxListingSize = 16u << 20;

const char* tr(const Core& c, const char* english, const char* french) { return c.fe->french ? french : english; }

std::string extensionOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    std::string ext = path.substr(dot + 1);
    for (char& ch : ext) ch = char(std::tolower(static_cast<unsigned char>(ch)));
    return ext;
}

std::string folderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string baseName(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string frontendFolder(const Core& c, unsigned command) {
    const char* dir = nullptr;
    if (c.fe->environment && c.fe->environment(command, &dir) && dir && *dir) return dir;
    return {};
}

void installFirmware(Core& c) {
    Machine& m = *c.m;
    installBuiltinFirmware(m);
    if (c.options.rom == RomOption::open || c.firmwareFolder.empty()) return;
    FirmwareReport report = loadFirmwareFiles(m, {c.firmwareFolder});
    for (const std::string& message : report.messages) tellUser(c, RETRO_LOG_WARN, message);
    const char* wanted = c.options.rom == RomOption::basic10 ? "basic10" : "basic11";
    for (const FirmwareSlotInfo& slot : report.images) {
        // The log says which images are in use; the screen stays clear.
        if (c.fe->log && slot.slot == wanted && slot.source == "built-in")
            c.fe->log(RETRO_LOG_INFO, "MORVIX: no genuine %s.rom in %s: MORVIX BASIC is used\n", wanted,
                      c.firmwareFolder.c_str());
        else if (c.fe->log && slot.source != "built-in")
            c.fe->log(RETRO_LOG_INFO, "MORVIX: %s from %s\n", slot.slot.c_str(), slot.source.c_str());
    }
}

void applyMachineOptions(Core& c) {
    Settings& s = c.m->settings;
    s.ramSizeIndex = c.options.ramSizeIndex;
    s.romChoice = c.options.rom == RomOption::basic10 ? 0 : 1;
    s.cpuKhz = c.options.cpuKhz;
    s.sdEnabled = c.options.sdInterface || c.content == ContentKind::sdImage;
    s.typingPath.clear();
}

void forgetHostInput(Core& c) {
    // The machine's keys and joysticks are all up after a reset or a restore;
    // the frontend's keys count again from their next press.
    std::fill(c.keyDown.begin(), c.keyDown.end(), false);
    forgetSymbolicKeys(c.symbolicKeys);
    for (HostJoystickLink& link : c.joysticks) link = {};
}

void startTyping(Core& c, const std::string& text) {
    c.startText = text;
    c.bootFrames = text.empty() ? 0 : bootFrameCount;
    c.feeder = TypingFeeder{};
}

void drainNotifications(Core& c) {
    Machine& m = *c.m;
    int code;
    while (takeNotification(m, code)) {
        switch (code) {
            case noteTapeOpenError: tellUser(c, RETRO_LOG_ERROR, m.tape.lastError); break;
            case noteEndOfTape: tellUser(c, RETRO_LOG_INFO, tr(c, "End of tape.", "Fin de la cassette.")); break;
            case noteTapeProtected:
                tellUser(c, RETRO_LOG_WARN,
                         tr(c, "The tape is write protected (core option \"Tape writing\").",
                            "La cassette est prot\u00e9g\u00e9e en \u00e9criture (option \"\u00c9criture sur la "
                            "cassette\")."));
                break;
            case noteSdOpenError:
            case noteSdWriteError:
            case noteSdMemoryError: tellUser(c, RETRO_LOG_ERROR, m.sd.lastError); break;
            default: break;
        }
    }
}

// Writes the changed tape and SD image back, as the desktop does at exit;
// a file another program changed meanwhile is left as it is. The machine
// goes away after this and nobody can be asked, so a medium its file cannot
// take goes to a recovery file in the save folder, which the log names.
void writeBackMedia(Core& c) {
    std::string folder = c.m->exeFolder;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    if (folder.empty()) folder = ".";
    for (const std::string& line : recoverUnsavedMedia(*c.m, folder)) tellUser(c, RETRO_LOG_ERROR, line);
}

// The "Tape writing" option is the tape's write switch, whatever a restored
// snapshot or state says; a tape the restore protected (its file changed
// since) stays protected.
void applyTapeWriting(Core& c) {
    Machine& m = *c.m;
    if (m.tape.media.tapeLoaded && !c.options.tapeWritable) m.settings.tapeWriteProtected = true;
}

bool mountTape(Core& c, const std::string& path) {
    Machine& m = *c.m;
    if (!loadTape(m, true, path)) {
        drainNotifications(c);
        return false;
    }
    m.settings.tapeWriteProtected = !c.options.tapeWritable;
    // Bytes but no block the VG5000 writes: most likely not a tape at all
    // (a text renamed .k7). Mounted as asked, with a word of it; a new,
    // empty tape is what the user asked for.
    if (m.tape.media.tapeLength > 0 && tapeListing(m.tape.media).empty())
        tellUser(c, RETRO_LOG_WARN,
                 inQuotes(path) +
                     tr(c, ": no program was found on the tape; it is mounted all the same.",
                        " : aucun programme n'a \u00e9t\u00e9 trouv\u00e9 sur la cassette ; elle est mont\u00e9e "
                        "quand m\u00eame."));
    return true;
}

// Builds the machine for the content: at the load, and again at each
// restart (the tape and SD image stay mounted through the hard reset).
bool startContent(Core& c, bool first) {
    Machine& m = *c.m;
    applyMachineOptions(c);
    installFirmware(c);
    forgetHostInput(c);
    startTyping(c, {});
    bool fullScreen = false;
    switch (c.content) {
        case ContentKind::snapshot: {
            std::vector<uint8_t> copy = c.snapshotFile;
            SnapshotError e = restoreSnapshotImage(m, std::move(copy), fullScreen);
            if (e) {
                e.path = c.contentPath;
                tellUser(c, RETRO_LOG_ERROR, snapshotErrorText(e, c.fe->french ? 0 : 1));
                return false;
            }
            m.settings.typingPath.clear();
            applyTapeWriting(c);
            // The snapshot's tape is the disc menu's, to eject and insert again.
            if (first && m.tape.media.tapeLoaded && !m.settings.tapePath.empty()) {
                c.tapes = {m.settings.tapePath};
                c.tapeIndex = 0;
            }
            break;
        }
        case ContentKind::tape:
            hardReset(m);
            if (first && c.tapeIndex < c.tapes.size() && !mountTape(c, c.tapes[c.tapeIndex])) return false;
            if (c.options.autostartTape && m.tape.media.tapeLoaded) startTyping(c, "CLOAD\n");
            break;
        case ContentKind::sdImage:
            hardReset(m);
            if (first && !loadSdImage(m, true, c.contentPath)) {
                drainNotifications(c);
                if (m.notes.count == 0 && !m.sd.lastError.empty()) tellUser(c, RETRO_LOG_ERROR, m.sd.lastError);
                return false;
            }
            break;
        case ContentKind::listing:
            hardReset(m);
            startTyping(c, c.listing);
            break;
        case ContentKind::none: hardReset(m); break;
    }
    drainNotifications(c);
    return true;
}

bool refuse(Core& c, const std::string& why) {
    tellUser(c, RETRO_LOG_ERROR, why);
    c.content = ContentKind::none;
    c.contentPath.clear();
    c.tapes.clear();
    return false;
}

// An M3U playlist of tapes: one path a line, relative to the playlist,
// '#' lines are comments.
bool readPlaylist(Core& c, const std::string& path, std::string& why) {
    std::vector<uint8_t> bytes;
    ReadResult r = readWholeFile(path, 1u << 20, bytes);
    if (!r) {
        why = inQuotes(path) + ": " + (r.status == ReadStatus::tooLarge ? std::string("over 1 MB") : r.reason);
        return false;
    }
    std::string text(bytes.begin(), bytes.end());
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        at = end + 1;
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
        size_t lead = line.find_first_not_of(" \t");
        if (lead == std::string::npos || line[lead] == '#') continue;
        line = line.substr(lead);
        if (extensionOf(line) != "k7") {
            why = inQuotes(path) + tr(c, ": not a .k7 tape: ", " : pas une cassette .k7 : ") + line;
            return false;
        }
        c.tapes.push_back(line[0] == '/' ? line : folderOf(path) + line);
    }
    if (c.tapes.empty()) {
        why = inQuotes(path) + tr(c, ": no tape in the playlist", " : aucune cassette dans la liste");
        return false;
    }
    return true;
}

bool checkTapeFile(const std::string& path, std::string& why) {
    std::vector<uint8_t> bytes;
    std::string reason;
    TapeFileResult r = readTapeFile(path, bytes, reason);
    if (r == TapeFileResult::ok) return true;
    why = r == TapeFileResult::missing ? inQuotes(path) + ": " + std::strerror(ENOENT) : reason;
    return false;
}

int16_t soundValue(int level, int silence) {
    return int16_t(std::clamp((level - silence) * 256, -32768, 32767));
}

// 20000 samples a second to 48000: twelve out for every five in, each
// between the two inputs around it.
void resample(Core& c, const uint8_t* levels, int count) {
    const Settings& s = c.m->settings;
    const int silence = sampleLevel(0, s.soundVolume, s.cpuKhz);
    if (c.previousSample == 0 && std::all_of(levels, levels + count, [&](uint8_t l) { return l == silence; })) {
        // Most frames are silent: the zeros the loop below would give, the
        // outputs being the k with phase + 5k < 12 x count.
        const int outputs = (12 * count - c.resamplePhase + 4) / 5;
        c.resamplePhase += 5 * outputs - 12 * count;
        c.audio.assign(size_t(outputs) * 2, 0);
        return;
    }
    c.audio.resize(size_t(count) * 6 + 6);  // at most three out for each in, two channels
    int16_t* out = c.audio.data();
    for (int i = 0; i < count; ++i) {
        const int now = soundValue(levels[i], silence);
        const int before = c.previousSample;
        int phase = c.resamplePhase;
        for (; phase < 12; phase += 5) {
            const int16_t v = int16_t((before * (12 - phase) + now * phase) / 12);
            *out++ = v;
            *out++ = v;
        }
        c.resamplePhase = phase - 12;
        c.previousSample = int16_t(now);
    }
    c.audio.resize(size_t(out - c.audio.data()));
}

void silence(Core& c, int count) {
    c.audio.assign(size_t(count) * 2, 0);
    c.previousSample = 0;
}

void readJoysticks(Core& c) {
    if (!c.fe->inputState) return;
    for (unsigned port = 0; port < 2; ++port) {
        auto button = [&](unsigned id) { return c.fe->inputState(port, RETRO_DEVICE_JOYPAD, 0, id) != 0; };
        HostStick stick;
        stick.padUp = button(RETRO_DEVICE_ID_JOYPAD_UP);
        stick.padDown = button(RETRO_DEVICE_ID_JOYPAD_DOWN);
        stick.padLeft = button(RETRO_DEVICE_ID_JOYPAD_LEFT);
        stick.padRight = button(RETRO_DEVICE_ID_JOYPAD_RIGHT);
        stick.axisX = c.fe->inputState(port, RETRO_DEVICE_ANALOG, RETRO_DEVICE_INDEX_ANALOG_LEFT, RETRO_DEVICE_ID_ANALOG_X);
        stick.axisY = c.fe->inputState(port, RETRO_DEVICE_ANALOG, RETRO_DEVICE_INDEX_ANALOG_LEFT, RETRO_DEVICE_ID_ANALOG_Y);
        for (unsigned id : {RETRO_DEVICE_ID_JOYPAD_B, RETRO_DEVICE_ID_JOYPAD_A, RETRO_DEVICE_ID_JOYPAD_Y,
                            RETRO_DEVICE_ID_JOYPAD_X, RETRO_DEVICE_ID_JOYPAD_L, RETRO_DEVICE_ID_JOYPAD_R,
                            RETRO_DEVICE_ID_JOYPAD_L2, RETRO_DEVICE_ID_JOYPAD_R2})
            stick.anyButton = stick.anyButton || button(id);
        hostJoystickUpdate(*c.m, c.joysticks[port], int(port) + 1, stick);
    }
}

void followOptions(Core& c) {
    bool updated = false;
    if (!c.fe->environment(RETRO_ENVIRONMENT_GET_VARIABLE_UPDATE, &updated) || !updated) return;
    CoreOptions now = readOptions(c.fe->environment);
    Machine& m = *c.m;
    const bool resetNeeded = !sameMachine(now, c.options);
    if (resetNeeded && !sameMachine(now, c.wanted))
        tellUser(c, RETRO_LOG_INFO,
                 tr(c, "The new RAM, ROM or SD interface takes effect at the next restart.",
                    "La nouvelle m\u00e9moire, ROM ou interface SD prend effet au prochain red\u00e9marrage."));
    c.wanted = now;
    // What needs no new machine applies at once.
    if (now.cpuKhz != c.options.cpuKhz) {
        m.settings.cpuKhz = now.cpuKhz;
        updateRowPeriod(m);
    }
    if (now.symbolicKeyboard != c.options.symbolicKeyboard) {
        releaseSymbolicKeys(m, c.symbolicKeys);
        std::fill(c.keyDown.begin(), c.keyDown.end(), false);
    }
    if (now.tapeWritable != c.options.tapeWritable && m.tape.media.tapeLoaded)
        m.settings.tapeWriteProtected = !now.tapeWritable;
    const CoreOptions built = c.options;
    c.options = now;
    c.options.ramSizeIndex = built.ramSizeIndex;
    c.options.rom = built.rom;
    c.options.sdInterface = built.sdInterface;
}

void presentPicture(Core& c) {
    Ef9345& v = c.m->video;
    const int step = v.dotWidth == 2 ? 2 : 3;
    const unsigned width = unsigned(screenWidth / step);
    // Only the grid rows the renderer wrote since the last frame are taken
    // again; all of them when the dot width changes.
    uint32_t rows = width == c.frameWidth ? v.changedGridRows : allGridRows;
    v.changedGridRows = 0;
    for (int row = 0; row < gridRows; ++row) {
        if (!(rows >> row & 1)) continue;
        for (int y = row * 10; y < row * 10 + 10; ++y) {
            const uint32_t* src = v.screen.pixels + y * screenWidth;
            uint32_t* dst = c.frame.data() + size_t(y) * width;
            for (unsigned x = 0; x < width; ++x) dst[x] = src[x * unsigned(step)];
        }
    }
    c.frameWidth = width;
    if (c.fe->video) c.fe->video(c.frame.data(), width, frameHeight, size_t(width) * 4);
}

void pushAudio(Core& c) {
    if (!c.fe->audioBatch) return;
    size_t frames = c.audio.size() / 2, done = 0;
    // A frontend may take less than offered; it gets a few more tries.
    for (int tries = 0; done < frames && tries < 8; ++tries)
        done += c.fe->audioBatch(c.audio.data() + 2 * done, frames - done);
}

// The start-up typing as the state had it, when the state is of this
// content's text; a state of any other stops it.
void resumeStartTyping(Core& c, const SnapshotTiming& t) {
    if (c.startText.empty()) return;
    c.bootFrames = t.startFrames;
    if (t.typingState == 0) return;
    TypingFeeder f;
    loadTypingText(f, c.startText.data(), c.startText.size());
    if (f.text.size() != t.typingLength) {
        c.bootFrames = 0;
        return;
    }
    f.position = t.typingPosition;
    f.state = t.typingState;
    f.refreshMode = -1;
    f.savedCaseByte = t.typingCaseByte;
    f.pending = t.typingPending;
    f.pendingEndsLine = t.typingEndsLine != 0;
    f.waited = t.typingWaited;
    c.feeder = std::move(f);
}

}  // namespace

void tellUser(Core& c, retro_log_level level, const std::string& text) {
    if (text.empty()) return;
    if (c.fe->log)
        c.fe->log(level, "MORVIX: %s\n", text.c_str());
    else
        std::fprintf(stderr, "MORVIX: %s\n", text.c_str());
    if (!c.fe->environment || level == RETRO_LOG_DEBUG) return;
    if (c.fe->messageVersion >= 1) {
        retro_message_ext message{text.c_str(), 4000, 1, level, RETRO_MESSAGE_TARGET_OSD,
                                  RETRO_MESSAGE_TYPE_NOTIFICATION, -1};
        if (c.fe->environment(RETRO_ENVIRONMENT_SET_MESSAGE_EXT, &message)) return;
    }
    retro_message message{text.c_str(), 200};
    c.fe->environment(RETRO_ENVIRONMENT_SET_MESSAGE, &message);
}

void coreInit(Core& c, Frontend& fe) {
    c.fe = &fe;
    std::string system = frontendFolder(c, RETRO_ENVIRONMENT_GET_SYSTEM_DIRECTORY);
    std::string saves = frontendFolder(c, RETRO_ENVIRONMENT_GET_SAVE_DIRECTORY);
    c.firmwareFolder = system.empty() ? std::string() : system + "/morvix";
    // The printer's file goes with the frontend's saves.
    if (saves.empty()) saves = system;
    c.m->exeFolder = saves.empty() ? std::string() : saves + "/";
    if (fe.environment) c.wanted = c.options = readOptions(fe.environment);
}

void coreDeinit(Core& c) { coreUnload(c); }

bool coreLoad(Core& c, const retro_game_info* game) {
    // A frontend that loads again without unloading first: the media of the
    // machine it replaces are written back all the same.
    if (c.m) writeBackMedia(c);
    c.m = makeMachine();
    c.frameWidth = 0;
    coreInit(c, *c.fe);
    c.content = ContentKind::none;
    c.contentPath.clear();
    c.tapes.clear();
    c.tapeIndex = 0;
    c.tapeEjected = false;
    if (game && game->path && *game->path) {
        const std::string path = game->path;
        const std::string ext = extensionOf(path);
        std::string why;
        c.contentPath = path;
        if (ext == "k7") {
            if (!checkTapeFile(path, why)) return refuse(c, why);
            c.tapes = {path};
            c.content = ContentKind::tape;
        } else if (ext == "m3u") {
            if (!readPlaylist(c, path, why)) return refuse(c, why);
            if (c.initialTapeIndex < c.tapes.size() && c.tapes[c.initialTapeIndex] == c.initialTapePath)
                c.tapeIndex = c.initialTapeIndex;
            if (!checkTapeFile(c.tapes[c.tapeIndex], why)) return refuse(c, inQuotes(path) + ": " + why);
            c.content = ContentKind::tape;
        } else if (ext == "sd") {
            std::vector<uint8_t> bytes;
            if (!readSdFile(path, bytes, why)) return refuse(c, why);
            c.content = ContentKind::sdImage;
        } else if (ext == "mrx") {
            if (SnapshotError e = readSnapshotFile(path, c.snapshotFile))
                return refuse(c, snapshotErrorText(e, c.fe->french ? 0 : 1));
            c.content = ContentKind::snapshot;
        } else if (ext == "bas" || ext == "txt") {
            std::vector<uint8_t> bytes;
            ReadResult r = readWholeFile(path, maxListingSize, bytes);
            if (!r)
                return refuse(c, inQuotes(path) + ": " +
                                     (r.status == ReadStatus::tooLarge ? tr(c, "larger than 16 MB", "plus de 16 Mo")
                                                                       : r.reason));
            std::string text = typedTextFromFile(bytes.data(), bytes.size());
            if (!text.empty() && text.back() != '\n' && text.back() != '\r') text += '\n';
            c.listing = text + "RUN\n";
            c.content = ContentKind::listing;
        } else {
            return refuse(c, inQuotes(path) +
                                 tr(c, ": MORVIX opens .k7 tapes (and .m3u lists of them), .sd images, .mrx snapshots "
                                       "and .bas or .txt listings.",
                                    " : MORVIX ouvre les cassettes .k7 (et les listes .m3u de cassettes), les images "
                                    ".sd, les instantan\u00e9s .mrx et les listings .bas ou .txt."));
        }
    }
    if (!startContent(c, true)) {
        c.m = makeMachine();
        coreInit(c, *c.fe);
        return refuse(c, {});
    }
    return true;
}

void coreUnload(Core& c) {
    if (!c.m) return;
    writeBackMedia(c);
    drainNotifications(c);
    printerClose(*c.m);
    c.content = ContentKind::none;
    c.tapes.clear();
    c.snapshotFile.clear();
    startTyping(c, {});
}

void coreReset(Core& c) {
    c.options = c.wanted;
    if (!startContent(c, false)) {
        // The snapshot content could not come back: a machine at its prompt.
        hardReset(*c.m);
    }
}

void coreRun(Core& c) {
    Machine& m = *c.m;
    if (c.fe->inputPoll) c.fe->inputPoll();
    readJoysticks(c);
    followOptions(c);
    // Fast-forward is the desktop's warp: a key held for many emulated
    // seconds is one press, not a key repeat.
    bool fastForward = false;
    m.keys.warp = c.fe->environment(RETRO_ENVIRONMENT_GET_FASTFORWARDING, &fastForward) && fastForward;

    if (c.bootFrames > 0 && --c.bootFrames == 0 && !c.startText.empty()) {
        beginTyping(m, c.feeder);
        loadTypingText(c.feeder, c.startText.data(), c.startText.size());
        c.feeder.refreshMode = -1;
        c.feeder.state = 1;
    }

    if (c.feeder.state != 0) {
        // Typing runs the processor alone, faster than real time, as the
        // desktop's paste does: the picture holds and the sound is silent.
        if (feedKeyboardText(m, c.feeder, typingFrameInstructions) == FeedResult::gaveUp)
            tellUser(c, RETRO_LOG_WARN,
                     tr(c, "The program in the machine does not read the keyboard: typing stopped.",
                        "Le programme en cours ne lit pas le clavier : la frappe est arr\u00eat\u00e9e."));
        silence(c, outputRate / 50);
    } else {
        // One frame of the machine's own: its scheduler presents the picture
        // after 31 row periods, about 400 samples. A frame boundary is where
        // states are taken, so a restored state renders every row again.
        const uint64_t frames = m.sched.frameCount;
        int count = 0;
        // Bounded for a machine that presents nothing (a tape holding it
        // still): a frame's worth of sound, a little more.
        while (count < samplesPerFrame + samplesPerFrame / 8) {
            produceSamples(m, &c.levels[size_t(count)], 1);
            ++count;
            if (m.sched.frameCount != frames) break;
        }
        resample(c, c.levels.data(), count);
    }
    presentPicture(c);
    pushAudio(c);
    drainNotifications(c);
    ++c.framesRun;
}

void coreKeyEvent(Core& c, bool down, unsigned keycode, uint32_t character, uint16_t modifiers) {
    if (keycode >= RETROK_LAST) return;
    const int32_t word = scanCodeForKey(keycode);
    if (word == 0) return;
    Machine& m = *c.m;
    if (down) {
        if (c.keyDown[keycode]) return;  // the frontend's key repeat
        c.keyDown[keycode] = true;
        char32_t ch = character;
        if ((modifiers & RETROKMOD_CTRL) || ch < 0x20 || ch == 0x7F) ch = 0;
        hostKeyPress(m, c.symbolicKeys, c.options.symbolicKeyboard, word, ch);
    } else {
        if (!c.keyDown[keycode]) return;
        c.keyDown[keycode] = false;
        hostKeyRelease(m, c.symbolicKeys, word);
    }
}

size_t coreStateSize(const Core& c) { return encodeSnapshot(*c.m, false).size(); }

bool coreSaveState(Core& c, void* data, size_t size) {
    std::vector<uint8_t> image = encodeSnapshot(*c.m, false);
    if (image.size() != size) return false;
    SnapshotTiming timing = takeSnapshotTiming(*c.m);
    // The start-up typing goes with the state: rewinding or running ahead
    // across it neither loses nor repeats a key.
    timing.startFrames = c.bootFrames;
    timing.typingState = uint8_t(c.feeder.state);
    timing.typingEndsLine = c.feeder.pendingEndsLine ? 1 : 0;
    timing.typingCaseByte = c.feeder.savedCaseByte;
    timing.typingPending = c.feeder.pending;
    timing.typingPosition = uint32_t(c.feeder.position);
    timing.typingLength = uint32_t(c.feeder.text.size());
    timing.typingWaited = c.feeder.waited;
    putSnapshotTiming(image, timing);
    std::memcpy(data, image.data(), size);
    return true;
}

bool coreLoadState(Core& c, const void* data, size_t size) {
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    SnapshotError e = checkSnapshot(bytes, size);
    SnapshotTiming timing;
    TimingFound found = e ? TimingFound::absent : findSnapshotTiming(bytes, size, timing);
    if (!e && found == TimingFound::invalid) {
        tellUser(c, RETRO_LOG_ERROR,
                 tr(c, "The state cannot be restored: its timing is out of range.",
                    "L'\u00e9tat ne peut pas \u00eatre restaur\u00e9 : son minutage est hors limites."));
        return false;
    }
    if (!e) {
        bool fullScreen = false;
        e = restoreSnapshotImage(*c.m, std::vector<uint8_t>(bytes, bytes + size), fullScreen);
    }
    if (e) {
        e.path = tr(c, "state", "\u00e9tat");
        tellUser(c, RETRO_LOG_ERROR, snapshotErrorText(e, c.fe->french ? 0 : 1));
        return false;
    }
    c.bootFrames = 0;
    c.feeder = TypingFeeder{};
    if (found == TimingFound::valid) {
        applySnapshotTiming(*c.m, timing);
        resumeStartTyping(c, timing);
    }
    c.m->settings.typingPath.clear();
    applyTapeWriting(c);
    forgetHostInput(c);
    return true;
}

bool tapeSetEjected(Core& c, bool ejected) {
    if (ejected == c.tapeEjected) return true;
    Machine& m = *c.m;
    if (ejected) {
        if (m.tape.media.tapeLoaded && !unloadTape(m)) {
            drainNotifications(c);
            return false;
        }
    } else if (c.tapeIndex < c.tapes.size() && !c.tapes[c.tapeIndex].empty()) {
        if (!mountTape(c, c.tapes[c.tapeIndex])) return false;
        tellUser(c, RETRO_LOG_INFO, std::string(tr(c, "Tape: ", "Cassette : ")) + baseName(c.tapes[c.tapeIndex]));
    }
    c.tapeEjected = ejected;
    return true;
}

bool tapeSetIndex(Core& c, unsigned index) {
    if (index > c.tapes.size()) return false;
    if (!c.tapeEjected && index != c.tapeIndex) {
        // A frontend that swaps without ejecting first: out, then in.
        if (!tapeSetEjected(c, true)) return false;
        c.tapeIndex = index;
        return tapeSetEjected(c, false);
    }
    c.tapeIndex = index;
    return true;
}

bool tapeReplace(Core& c, unsigned index, const retro_game_info* info) {
    if (index >= c.tapes.size()) return false;
    if (!info || !info->path) {
        c.tapes.erase(c.tapes.begin() + index);
        if (c.tapeIndex > index || c.tapeIndex > c.tapes.size()) --c.tapeIndex;
        return true;
    }
    if (extensionOf(info->path) != "k7") {
        tellUser(c, RETRO_LOG_ERROR,
                 inQuotes(info->path) + tr(c, ": only .k7 tapes go in the tape drive.",
                                           " : seules les cassettes .k7 vont dans le lecteur."));
        return false;
    }
    c.tapes[index] = info->path;
    if (c.content == ContentKind::none) c.content = ContentKind::tape;
    return true;
}

bool tapeAdd(Core& c) {
    c.tapes.emplace_back();
    return true;
}

bool tapeImageName(const Core& c, unsigned index, bool pathWanted, char* out, size_t length) {
    if (!out || length == 0) return false;
    if (c.tapes.empty() && index == 0) {
        // No tape at all (a listing, an SD image, a snapshot): the drive is
        // empty, which is what a frontend that checks the disc it expected
        // to restore must find, or it reports a failure.
        out[0] = '\0';
        return true;
    }
    if (index >= c.tapes.size() || c.tapes[index].empty()) return false;
    std::string text = pathWanted ? c.tapes[index] : baseName(c.tapes[index]);
    std::snprintf(out, length, "%s", text.c_str());
    return true;
}

}  // namespace morvix::retro
