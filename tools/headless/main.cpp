// morvix-headless: the emulator without a window, for scripts and CI.
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "headless/options.h"
#include "host/audio_samples.h"
#include "host/screen_text.h"
#include "host/wav_writer.h"
#include "input/text_codes.h"
#include "input/typing.h"
#include "machine/debug_view.h"
#include "machine/firmware.h"
#include "machine/machine.h"
#include "peripherals/cassette.h"
#include "peripherals/disk_layout.h"
#include "peripherals/sd_card.h"
#include "peripherals/printer.h"
#include "peripherals/tape_listing.h"
#include "persistence/medium_recovery.h"
#include "persistence/read_file.h"
#include "persistence/replace_file.h"
#include "persistence/screenshot.h"
#include "persistence/snapshot.h"

using namespace morvix;

namespace {

enum ExitCode { exitDone = 0, exitTimeout = 1, exitUsage = 2, exitFile = 3, exitTypingStopped = 4 };

const char* notificationText(int code) {
    switch (code) {
        case 20: return "K7 file open error";
        case 22: return "End of tape. Please rewind.";
        case 24: return "K7 is write protected";
        case noteSdOpenError: return "SD file open error";
        case noteSdWriteError: return "SD file write error";
        case noteSdMemoryError: return "Memory allocation failure for the SD card";
        default: return "notification";
    }
}

// The length of the UTF-8 sequence at `p` (of `left` bytes), 0 when it is
// not a well-formed one (overlong, a surrogate, past U+10FFFF, cut short).
size_t utf8Length(const unsigned char* p, size_t left) {
    const unsigned char c = p[0];
    size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
    if (n == 0 || c > 0xF4 || c < 0xC2 || left < n) return 0;
    for (size_t i = 1; i < n; ++i)
        if ((p[i] & 0xC0) != 0x80) return 0;
    if (n == 3 && ((c == 0xE0 && p[1] < 0xA0) || (c == 0xED && p[1] >= 0xA0))) return 0;
    if (n == 4 && ((c == 0xF0 && p[1] < 0x90) || (c == 0xF4 && p[1] >= 0x90))) return 0;
    return n;
}

// A JSON string. File names are bytes: one that is not UTF-8 has each
// stray byte as \udcXX, the form Python's surrogateescape reads back into
// the same byte.
std::string jsonString(const std::string& s) {
    std::string out = "\"";
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = p[i];
        char buf[8];
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
            ++i;
        } else if (c < 0x20 || c == 0x7F) {
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
            ++i;
        } else if (c < 0x80) {
            out += char(c);
            ++i;
        } else if (size_t n = utf8Length(p + i, s.size() - i)) {
            out.append(s, i, n);
            i += n;
        } else {
            std::snprintf(buf, sizeof buf, "\\udc%02x", c);
            out += buf;
            ++i;
        }
    }
    return out + "\"";
}

// Path "-" means standard input, which is appended to `text`, so the caller passes an empty
// string; a file replaces the contents. On false, `error` holds a message that already names the
// source.
bool readWholeInput(const std::string& path, std::string& text, std::string& error) {
    constexpr size_t limit = 64u << 20;
    if (path != "-") {
        std::vector<uint8_t> bytes;
        if (ReadResult r = readWholeFile(path, limit, bytes); !r) {
            error = path + (r.status == ReadStatus::tooLarge ? ": more than 64 MB of text" : ": " + r.reason);
            return false;
        }
        text.assign(bytes.begin(), bytes.end());
        return true;
    }
    char buf[65536];
    size_t got;
    while ((got = std::fread(buf, 1, sizeof buf, stdin)) > 0) {
        text.append(buf, got);
        // Checked after each block, so at most one buffer beyond the limit is held before the
        // input is refused.
        if (text.size() > limit) {
            error = "-: more than 64 MB of text";
            return false;
        }
    }
    // fread returns 0 both at the end of the input and on an error; only ferror tells them apart.
    if (std::ferror(stdin)) error = "-: read error";
    return !std::ferror(stdin);
}

bool writeTextFile(const std::string& path, const std::string& text, std::string& error) {
    if (path == "-") {
        bool ok = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
        if (std::fflush(stdout) != 0 || !ok) {
            error = std::string("standard output: ") + std::strerror(errno);
            return false;
        }
        return true;
    }
    if (int err = replaceFile(path, text.data(), text.size())) {
        error = path + ": " + writeErrorText(err);
        return false;
    }
    return true;
}

struct Run {
    Options opt;
    std::unique_ptr<Machine> m = makeMachine();
    WavWriter wav;
    // The run's clock: it counts the samples produced, and main measures its boot, run and timeout
    // periods against it, not against host time.
    uint64_t samples = 0;
    std::set<int> shownNotes;
    // Codes in the order they first appeared, for the JSON result; the set above only keeps
    // repeats out.
    std::vector<int> notes;
    std::vector<std::string> filesWritten;
    std::vector<std::pair<std::string, std::string>> filesNotWritten;  // file, why
    bool printerReported = false;
    // Ends as one of "done", "typing-stopped", "text-found", "timeout" or "exit-port". A later
    // phase may overwrite an earlier value, and the exit port has the last word.
    std::string reason = "done";

    // Told once, when it happens; the run goes on, as the machine's does.
    void reportPrinter() {
        // The flag latches on the first error text seen, so calling this after each buffer prints
        // one line however long the error stays set.
        if (printerReported || m->printer.lastError.empty()) return;
        printerReported = true;
        std::fprintf(stderr, "morvix-headless: %s\n", m->printer.lastError.c_str());
    }

    // Empties the machine's queue. A code is printed and recorded the first time only, so a fault
    // that repeats in every buffer does not flood standard error.
    void drainNotifications() {
        int code;
        while (takeNotification(*m, code)) {
            if (shownNotes.insert(code).second) {
                notes.push_back(code);
                std::fprintf(stderr, "morvix-headless: notification %d: %s\n", code, notificationText(code));
                bool sdNote = code == noteSdOpenError || code == noteSdWriteError || code == noteSdMemoryError;
                if (sdNote && !m->sd.lastError.empty())
                    std::fprintf(stderr, "morvix-headless: %s\n", m->sd.lastError.c_str());
            }
        }
    }

    // Runs one audio buffer's worth of samples; false when the program wrote the exit port.
    bool runBuffer(int count = audioBufferSamples) {
        // `count` must not exceed audioBufferSamples, the size of this buffer. The callers pass
        // the default, 1, or a remainder capped at that size.
        uint8_t buffer[audioBufferSamples];
        produceSamples(*m, buffer, count);
        samples += uint64_t(count);
        if (wav.isOpen()) wav.append(buffer, size_t(count));
        drainNotifications();
        reportPrinter();
        // The samples are counted and added to the WAV file before the port is looked at, so the
        // buffer in which the program stopped is still part of the recording.
        return !(m->ports.watchPortWritten);
    }

    // Searches row by row, so text that wraps from one screen row to the next is not found. An
    // empty string would match any row; main skips the search in that case.
    bool screenContains(const std::string& text) const {
        for (const std::string& row : screenText(m->video))
            if (row.find(text) != std::string::npos) return true;
        return false;
    }

    // At a sampleRate of 20000, 30000 samples give 1500 ms. The loops in main convert the other
    // way with a fixed 20 samples per millisecond, so a change of sampleRate has to be carried
    // over to them.
    double emulatedMs() const { return double(samples) * 1000.0 / sampleRate; }
};

}  // namespace

int main(int argc, char** argv) {
    // A reader that goes away (| head) is a failed write, reported like any
    // other, rather than the end of the run before the media are written.
    std::signal(SIGPIPE, SIG_IGN);
    Run run;
    std::string usageError;
    if (!parseOptions(argc, argv, run.opt, usageError)) {
        std::fprintf(stderr, "morvix-headless: %s\nTry 'morvix-headless --help'.\n", usageError.c_str());
        return exitUsage;
    }
    const Options& opt = run.opt;
    if (opt.help) {
        std::fputs(helpText(), stdout);
        return exitDone;
    }
    Machine& m = *run.m;
    auto started = std::chrono::steady_clock::now();

    char cwd[4096];
    m.exeFolder = getcwd(cwd, sizeof cwd) ? std::string(cwd) + "/" : std::string();
    m.settings = Settings{};
    m.settings.romChoice = opt.romChoice;
    m.settings.ramSizeIndex = opt.ramSizeIndex;
    m.settings.cpuKhz = opt.cpuKhz;
    m.settings.sdEnabled = opt.sdEnabled;
    m.settings.soundVolume = opt.volume;
    if (!opt.printerPath.empty()) m.printer.path = opt.printerPath;
    if (opt.exitPort >= 0) m.ports.watchPort = opt.exitPort;

    FirmwareReport firmware = loadFirmwareFiles(m, firmwareFolders());
    for (const std::string& msg : firmware.messages) std::fprintf(stderr, "morvix-headless: %s\n", msg.c_str());
    if (opt.firmwareInfo) {
        for (const FirmwareSlotInfo& s : firmware.images) std::printf("%-8s %s\n", s.slot.c_str(), s.source.c_str());
        return exitDone;
    }

    if (!opt.tapePath.empty() && opt.tapeList) {
        std::vector<std::string> lines;
        std::string error;
        if (!tapeListingFromFile(opt.tapePath, lines, error)) {
            std::fprintf(stderr, "morvix-headless: %s\n", error.c_str());
            return exitFile;
        }
        for (const std::string& line : lines) std::printf("%s\n", line.c_str());
        return exitDone;
    }

    if (!opt.sdListPath.empty()) {
        std::vector<uint8_t> image;
        std::vector<std::string> lines;
        std::string error;
        if (!readSdFile(opt.sdListPath, image, error)) {
            std::fprintf(stderr, "morvix-headless: %s\n", error.c_str());
            return exitFile;
        }
        if (disk::Result r = disk::listing(image, lines); !r) {
            std::fprintf(stderr, "morvix-headless: %s: %s\n", opt.sdListPath.c_str(), r.message.c_str());
            return exitFile;
        }
        for (const std::string& line : lines) std::printf("%s\n", line.c_str());
        return exitDone;
    }

    if (opt.romChoice == 2) {
        // The machine takes a missing custom ROM for an empty one and runs
        // nothing: a script run from the wrong folder would end "done".
        std::vector<uint8_t> rom;
        ReadResult r = readFileStart("morvix.rom", romSize + 10, rom);
        if (r && rom.empty()) r = {ReadStatus::failed, "the file is empty"};
        if (!r) {
            std::fprintf(stderr, "morvix-headless: cannot read the custom ROM './morvix.rom': %s\n", r.reason.c_str());
            return exitFile;
        }
    }

    hardReset(m);
    // A saved snapshot says what the loaded one did, except what the options
    // change: its window's full screen, and its tape's write protection and
    // unsaved changes, which this run sets aside for itself below.
    bool fullScreen = false;
    std::optional<std::pair<bool, bool>> snapshotTape;  // write protected, dirty
    if (!opt.loadSnapshotPath.empty()) {
        if (SnapshotError e = loadSnapshot(m, opt.loadSnapshotPath, fullScreen)) {
            std::fprintf(stderr, "morvix-headless: %s\n", snapshotErrorText(e, 1).c_str());
            return exitFile;
        }
        // The snapshot names a tape file of somebody else's machine: it is
        // written only when the run was told it may write the tape.
        if (!opt.tapeWritable) {
            snapshotTape.emplace(m.settings.tapeWriteProtected, m.tape.media.tapeDirty);
            m.settings.tapeWriteProtected = true;
            m.tape.media.tapeDirty = false;
        }
        run.drainNotifications();
    }
    if (!opt.sdPath.empty()) {
        if (!loadSdImage(m, true, opt.sdPath)) {
            std::fprintf(stderr, "morvix-headless: %s\n",
                         m.sd.lastError.empty() ? "cannot mount the SD image" : m.sd.lastError.c_str());
            return exitFile;
        }
        if (m.sd.imageCreated) run.filesWritten.push_back(m.settings.sdPath);
        run.drainNotifications();
        if (!opt.sdEnabled)
            std::fprintf(stderr, "morvix-headless: note: without --sd-enabled the interface's ROM is not fitted\n");
    }
    if (!opt.tapePath.empty()) {
        if (!loadTape(m, true, opt.tapePath)) {
            std::fprintf(stderr, "morvix-headless: %s: %s\n", opt.tapePath.c_str(),
                         m.tape.lastError.empty() ? "cannot open the tape" : m.tape.lastError.c_str());
            return exitFile;
        }
        run.drainNotifications();
        snapshotTape.reset();  // another tape
        m.settings.tapeWriteProtected = !opt.tapeWritable;
        m.settings.tapeActualSpeed = opt.tapeActualSpeed;
        m.settings.tapeSound = !opt.tapeSilent;
        if (opt.tapeEnd) windTape(m, m.tape.media.tapeLength);
    }

    std::string error;
    if (!opt.wavPath.empty() && !run.wav.open(opt.wavPath, sampleRate, error)) {
        std::fprintf(stderr, "morvix-headless: %s\n", error.c_str());
        return exitFile;
    }

    int exitCode = exitDone;
    bool stopped = false;  // the program wrote the exit port
    bool typingStopped = false;  // before the end of the text

    if (!opt.typePath.empty()) {
        std::string text;
        if (!readWholeInput(opt.typePath, text, error)) {
            std::fprintf(stderr, "morvix-headless: %s\n", error.c_str());
            return exitFile;
        }
        // Let the ROM boot with its interrupts and picture before typing fast.
        // A restored snapshot has booted already.
        const int bootMs = opt.bootMs >= 0 ? opt.bootMs : opt.loadSnapshotPath.empty() ? 1000 : 0;
        for (uint64_t n = 0; n < uint64_t(bootMs) * 20 && !stopped; n += audioBufferSamples)
            stopped = !run.runBuffer();
        TypingFeeder feeder;
        beginTyping(m, feeder);
        text = typedTextFromFile(text.data(), text.size());
        loadTypingText(feeder, text.data(), text.size());
        feeder.refreshMode = -1;
        feeder.state = 1;
        while (!stopped && feeder.state != 0) {
            FeedResult r = feedKeyboardText(m, feeder);
            if (r == FeedResult::gaveUp) {
                std::fprintf(stderr, "morvix-headless: typing stopped: the program no longer reads the keyboard\n");
                typingStopped = true;
                break;
            }
            if (r == FeedResult::yielded) stopped = !run.runBuffer(1);
            stopped = stopped || m.ports.watchPortWritten;
        }
    }

    if (!stopped && opt.runMs > 0) {
        uint64_t target = run.samples + uint64_t(opt.runMs) * 20;
        while (run.samples < target)
            if (!run.runBuffer(int(std::min<uint64_t>(audioBufferSamples, target - run.samples)))) {
                stopped = true;
                break;
            }
    }

    if (!stopped && !opt.untilText.empty()) {
        uint64_t limit = run.samples + uint64_t(opt.timeoutMs) * 20;
        bool found = run.screenContains(opt.untilText);
        while (!found && run.samples < limit) {
            if (!run.runBuffer()) {
                stopped = true;
                break;
            }
            found = run.screenContains(opt.untilText);
        }
        if (!found && !stopped) {
            run.reason = "timeout";
            exitCode = exitTimeout;
            std::fprintf(stderr, "morvix-headless: \"%s\" not on the screen after %d ms\n", opt.untilText.c_str(),
                         opt.timeoutMs);
        } else if (found) {
            run.reason = "text-found";
        }
    }
    if (stopped) {
        run.reason = "exit-port";
        exitCode = m.ports.watchPortValue;
    } else if (typingStopped) {
        // What was to be typed was not: whatever the screen shows after, the
        // run did not do what it was asked to.
        run.reason = "typing-stopped";
        exitCode = exitTypingStopped;
    }

    // Every file the run was to write is reported, and the exit status says
    // so whatever the program wrote to the exit port.
    auto fail = [&](const std::string& file, const std::string& msg) {
        std::fprintf(stderr, "morvix-headless: %s\n", msg.c_str());
        run.filesNotWritten.emplace_back(file, msg);
    };

    printerClose(m);
    run.reportPrinter();
    if (m.printer.bytesLost > 0)
        run.filesNotWritten.emplace_back(printerFilePath(m), m.printer.lastError + " (" +
                                                                 std::to_string(m.printer.bytesLost) + " bytes lost)");
    // Taken before the tape is written back: the snapshot holds the machine
    // as the run left it. It is written after the media, as the other outputs.
    std::vector<uint8_t> snapshotImage;
    if (!opt.saveSnapshotPath.empty()) {
        const bool runProtected = m.settings.tapeWriteProtected, runDirty = m.tape.media.tapeDirty;
        if (snapshotTape) {
            m.settings.tapeWriteProtected = snapshotTape->first;
            m.tape.media.tapeDirty = snapshotTape->second || runDirty;
        }
        try {
            snapshotImage = encodeSnapshot(m, fullScreen);
        } catch (const std::bad_alloc&) {
            snapshotImage.clear();  // told when it is to be written
        }
        m.settings.tapeWriteProtected = runProtected;
        m.tape.media.tapeDirty = runDirty;
    }
    // The media before the outputs that go to pipes and terminals: whatever
    // becomes of those, the recordings are safe.
    if (m.tape.media.tapeLoaded && m.tape.media.tapeDirty) {
        if (saveTapeIfDirty(m, &error))
            run.filesWritten.push_back(m.settings.tapePath);
        else
            fail(m.settings.tapePath, error);
    }
    if (!m.settings.sdPath.empty() && m.sd.media.cardDirty) {
        if (!saveSdImageIfDirty(m, &error))
            fail(m.settings.sdPath, error);
        else if (!m.sd.imageCreated)  // listed once, at the mount
            run.filesWritten.push_back(m.settings.sdPath);
    }
    // A recording that its own file would not take (another program changed
    // it, its folder is gone) is not lost with the process: it goes to a
    // recovery file in the working folder, as the desktop's does at a signal.
    if (m.tape.media.tapeDirty || m.sd.media.cardDirty) {
        for (const std::string& line : recoverUnsavedMedia(m, m.exeFolder, &run.filesWritten))
            std::fprintf(stderr, "morvix-headless: %s\n", line.c_str());
    }
    if (!opt.saveSnapshotPath.empty()) {
        SnapshotError e;
        e.path = opt.saveSnapshotPath;
        if (int err = snapshotImage.empty() ? ENOMEM : replaceFile(e.path, snapshotImage.data(), snapshotImage.size())) {
            e.fault = SnapshotError::notWritten;
            e.detail = writeErrorText(err);
            fail(e.path, snapshotErrorText(e, 1));
        } else {
            run.filesWritten.push_back(e.path);
        }
    }
    if (!opt.screenshotPath.empty()) {
        ScreenshotResult shot = saveScreenshot(m.video.screen, m.video.dotWidth, opt.screenshotPath);
        if (shot.written)
            run.filesWritten.push_back(opt.screenshotPath);
        else
            fail(opt.screenshotPath, shot.reason.find(opt.screenshotPath) == std::string::npos
                                         ? opt.screenshotPath + ": " + shot.reason
                                         : shot.reason);
    }
    if (!opt.screenTextPath.empty()) {
        std::string text;
        for (const std::string& row : screenText(m.video)) text += row + "\n";
        if (writeTextFile(opt.screenTextPath, text, error)) {
            if (opt.screenTextPath != "-") run.filesWritten.push_back(opt.screenTextPath);
        } else {
            fail(opt.screenTextPath, error);
        }
    }
    if (!opt.tracePath.empty()) {
        if (writeTextFile(opt.tracePath, traceText(m), error)) {
            if (opt.tracePath != "-") run.filesWritten.push_back(opt.tracePath);
        } else {
            fail(opt.tracePath, error);
        }
    }
    if (run.wav.isOpen()) {
        if (run.wav.close(error))
            run.filesWritten.push_back(opt.wavPath);
        else
            fail(opt.wavPath, error);
    }
    run.drainNotifications();

    double hostMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    if (opt.stats)
        std::fprintf(stderr, "emulated %.1f ms, host %.1f ms, %.1f x real time\n", run.emulatedMs(), hostMs,
                     hostMs > 0 ? run.emulatedMs() / hostMs : 0.0);

    if (!run.filesNotWritten.empty()) exitCode = exitFile;
    if (!opt.resultJsonPath.empty()) {
        std::string json = "{\n  \"reason\": " + jsonString(run.reason) + ",\n  \"exitCode\": " +
                           std::to_string(exitCode) + ",\n  \"exitPortValue\": " +
                           (stopped ? std::to_string(m.ports.watchPortValue) : std::string("null")) +
                           ",\n  \"emulatedMs\": " + std::to_string(run.emulatedMs()) +
                           ",\n  \"hostMs\": " + std::to_string(hostMs) + ",\n  \"notifications\": [";
        for (size_t i = 0; i < run.notes.size(); ++i)
            json += std::string(i ? ", " : "") + "{\"code\": " + std::to_string(run.notes[i]) +
                    ", \"text\": " + jsonString(notificationText(run.notes[i])) + "}";
        json += "],\n  \"filesWritten\": [";
        for (size_t i = 0; i < run.filesWritten.size(); ++i)
            json += std::string(i ? ", " : "") + jsonString(run.filesWritten[i]);
        json += "],\n  \"filesNotWritten\": [";
        for (size_t i = 0; i < run.filesNotWritten.size(); ++i)
            json += std::string(i ? ", " : "") + "{\"file\": " + jsonString(run.filesNotWritten[i].first) +
                    ", \"error\": " + jsonString(run.filesNotWritten[i].second) + "}";
        json += "]\n}\n";
        if (!writeTextFile(opt.resultJsonPath, json, error)) {
            std::fprintf(stderr, "morvix-headless: %s\n", error.c_str());
            exitCode = exitFile;
        }
    }
    return exitCode;
}
