// Mounting, unmounting and writing back .k7 files in a temporary folder.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "machine/machine.h"
#include "peripherals/cassette.h"
#include "persistence/replace_file.h"
#include "tape_support.h"

namespace morvix {
namespace {

namespace fs = std::filesystem;
using test::drainNotifications;
using test::machineWithTape;
using test::readFile;
using test::tapeBytes;
using test::TempDir;
using test::writeFile;

// Two past the trap's address: where pc already stands when the handler is called. The helpers
// call the handlers directly with this pc, so no Z80 code has to run.
constexpr uint16_t afterReadTrap = 0x3B48 + 2;
constexpr uint16_t afterWriteTrap = 0x3AA9 + 2;

// Plays one byte through the read trap and returns what it left in A. The processor state is new
// on each call; the tape position lives in the machine, so it carries over.
uint8_t readOne(Machine& m) {
    Z80State s;
    s.pc = afterReadTrap;
    tapeReadByte(m, s);
    return s.a();
}

// Records through the write trap, one call for each byte, with the byte in A. Nothing rewinds the
// tape first: bytes land at the current position, over what is there, and lengthen the tape when
// they pass its end. Writing 9 at the start of 1, 2, 3 leaves 9, 2, 3. The tape must not be
// write-protected.
void writeBytes(Machine& m, const std::vector<uint8_t>& bytes) {
    for (uint8_t b : bytes) {
        Z80State s;
        s.pc = afterWriteTrap;
        s.setA(b);
        tapeWriteByte(m, s);
    }
}

TEST(TapeLoad, InteractiveMountsRewoundProtectedAtNormalSpeed) {
    TempDir dir;
    std::string path = dir.file("game.k7");
    writeFile(path, {0xD3, 0xD3, 0x20});
    auto m = makeMachine();
    // Both options start at the opposite of what the load must leave, so the checks below fail if
    // loadTape does not touch them.
    m->settings.tapeWriteProtected = false;
    m->settings.tapeActualSpeed = true;
    test::RefreshCounter counter;
    counter.attach(*m);

    ASSERT_TRUE(loadTape(*m, true, path)) << m->tape.lastError;
    const TapeImage& t = m->tape.media;
    EXPECT_TRUE(t.tapeLoaded);
    EXPECT_FALSE(t.tapeDirty);
    EXPECT_EQ(t.tapePosition, 0);
    EXPECT_EQ(t.tapeLength, 3);
    // The capacity is the file's length plus 4096 bytes of room to record past the end, here 4099.
    // The buffer may be larger than that but not smaller.
    EXPECT_EQ(t.tapeCapacity, 3 + 4096);
    EXPECT_GE(t.tapeImage.size(), size_t(t.tapeCapacity));
    EXPECT_EQ(tapeBytes(*m), (std::vector<uint8_t>{0xD3, 0xD3, 0x20}));
    EXPECT_EQ(m->settings.tapePath, path);
    EXPECT_TRUE(m->settings.tapeWriteProtected);
    EXPECT_FALSE(m->settings.tapeActualSpeed);
    EXPECT_GT(counter.tape, 0);
    EXPECT_GT(counter.statusBar, 0);
    EXPECT_TRUE(drainNotifications(*m).empty());
}

// An interactive load of a name that does not exist creates an empty file and mounts it. With a
// length of 0 the first read is already past the end, so it posts noteEndOfTape; the byte it
// returns is of no interest.
TEST(TapeLoad, NewNameIsAnEmptyTape) {
    TempDir dir;
    std::string path = dir.file("new.k7");
    auto m = makeMachine();
    ASSERT_TRUE(loadTape(*m, true, path)) << m->tape.lastError;
    EXPECT_TRUE(fs::exists(path));
    EXPECT_EQ(fs::file_size(path), 0u);
    EXPECT_TRUE(m->tape.media.tapeLoaded);
    EXPECT_EQ(m->tape.media.tapeLength, 0);
    readOne(*m);
    EXPECT_EQ(drainNotifications(*m), std::vector<int>{noteEndOfTape});
}

TEST(TapeLoad, RemembersAFullPath) {
    TempDir dir;
    fs::create_directory(dir.file("work"));
    writeFile(dir.file("work/rel.k7"), {1});
    fs::path previous = fs::current_path();
    fs::current_path(dir.file("work"));
    auto m = makeMachine();
    // The result is kept and checked only after the old folder is restored. A failed ASSERT leaves
    // the test at once, and the current folder belongs to the whole process, so later tests would
    // run in a folder that is about to go.
    bool mounted = loadTape(*m, true, "rel.k7");
    fs::current_path(previous);
    ASSERT_TRUE(mounted) << m->tape.lastError;
    EXPECT_TRUE(fs::path(m->settings.tapePath).is_absolute()) << m->settings.tapePath;

    // Written back where it came from, wherever the process is now.
    m->settings.tapeWriteProtected = false;
    // The process is now in another folder, so a relative path kept in the settings would send
    // this write-back to the wrong place.
    writeBytes(*m, {2});
    ASSERT_TRUE(unloadTape(*m)) << m->tape.lastError;
    EXPECT_EQ(readFile(dir.file("work/rel.k7")), std::vector<uint8_t>{2});
}

TEST(TapeLoad, ReplacesTheWholeImage) {
    TempDir dir;
    writeFile(dir.file("long.k7"), std::vector<uint8_t>(100, 0x11));
    writeFile(dir.file("short.k7"), {0x22, 0x23});
    auto m = makeMachine();
    ASSERT_TRUE(loadTape(*m, true, dir.file("long.k7")));
    // Position 50 lies beyond the 2 bytes of the next tape. A position, length or bytes kept from
    // the long image would show in the checks below.
    windTape(*m, 50);
    ASSERT_TRUE(loadTape(*m, true, dir.file("short.k7")));
    EXPECT_EQ(tapeBytes(*m), (std::vector<uint8_t>{0x22, 0x23}));
    EXPECT_EQ(m->tape.media.tapePosition, 0);
    EXPECT_EQ(m->tape.media.tapeCapacity, 2 + 4096);
}

TEST(TapeLoad, InteractiveSavesTheDirtyTapeBeforeTheNext) {
    TempDir dir;
    // The true leaves the tape writable, which writeBytes needs; an interactive load on its own
    // would protect it.
    auto m = machineWithTape(dir, {1, 2, 3}, true, "first.k7");
    writeBytes(*m, {9});
    writeFile(dir.file("second.k7"), {7});
    ASSERT_TRUE(loadTape(*m, true, dir.file("second.k7")));
    EXPECT_EQ(readFile(dir.file("first.k7")), (std::vector<uint8_t>{9, 2, 3}));
    EXPECT_EQ(tapeBytes(*m), std::vector<uint8_t>{7});
}

// An empty path stands for a dialog closed without a choice. The tape already mounted is still
// saved and removed, so the load returns false with nothing mounted, yet posts no notification
// because nothing went wrong.
TEST(TapeLoad, CancelledDialogLeavesNoTape) {
    TempDir dir;
    auto m = machineWithTape(dir, {1, 2, 3}, true);
    writeBytes(*m, {4});
    EXPECT_FALSE(loadTape(*m, true, ""));
    EXPECT_FALSE(m->tape.media.tapeLoaded);
    EXPECT_TRUE(m->settings.tapePath.empty());
    EXPECT_EQ(readFile(dir.file("tape.k7")), (std::vector<uint8_t>{4, 2, 3}));
    EXPECT_TRUE(drainNotifications(*m).empty());
}

// Each way an interactive load can fail: code 20, no tape, path forgotten,
// and the reason names the file.
TEST(TapeLoad, InteractiveFailuresAreReported) {
    TempDir dir;
    writeFile(dir.file("plain"), {1});
    fs::create_directory(dir.file("folder.k7"));
    std::string huge = dir.file("huge.k7");
    writeFile(huge, {});
    // One byte over the limit must be refused, and the file below, of exactly maxTapeLength bytes,
    // accepted: the pair pins the comparison at its edge.
    fs::resize_file(huge, uintmax_t(maxTapeLength) + 1);  // sparse: costs no disk
    std::string limit = dir.file("limit.k7");
    writeFile(limit, {});
    fs::resize_file(limit, uintmax_t(maxTapeLength));

    const std::string paths[] = {
        dir.file("missing/tape.k7"),  // cannot be created: no such folder
        dir.file("plain/tape.k7"),    // cannot be created: parent is a file
        dir.file("folder.k7"),        // a folder cannot be read
        huge,                         // not a cassette
    };
    for (const std::string& path : paths) {
        TempDir other;
        // A good tape is mounted first, so the empty image and path below show that a failed load
        // drops the old tape rather than keeping it.
        auto m = machineWithTape(other, {1, 2});
        EXPECT_FALSE(loadTape(*m, true, path)) << path;
        EXPECT_EQ(drainNotifications(*m), std::vector<int>{noteTapeOpenError}) << path;
        EXPECT_FALSE(m->tape.media.tapeLoaded);
        EXPECT_EQ(m->tape.media.tapeLength, 0);
        EXPECT_TRUE(m->tape.media.tapeImage.empty());
        EXPECT_TRUE(m->settings.tapePath.empty());
        EXPECT_NE(m->tape.lastError.find(path), std::string::npos) << m->tape.lastError;
    }
    // Creating a new tape makes the file only, not the folders above it.
    EXPECT_FALSE(fs::exists(dir.file("missing")));

    auto m = makeMachine();
    EXPECT_TRUE(loadTape(*m, true, limit)) << "a tape of exactly the limit is accepted";
    EXPECT_EQ(m->tape.media.tapeLength, maxTapeLength);
}

TEST(TapeLoad, HardResetForgetsAMissingFileQuietly) {
    TempDir dir;
    auto m = makeMachine();
    m->settings.tapePath = dir.file("gone.k7");
    // Without a path, loadTape takes the one in the settings, as a remount does. A missing file
    // then clears that path and returns false without a notification, so the second call below
    // runs with no path at all.
    EXPECT_FALSE(loadTape(*m, false));
    EXPECT_FALSE(m->tape.media.tapeLoaded);
    EXPECT_TRUE(m->settings.tapePath.empty());
    EXPECT_FALSE(fs::exists(dir.file("gone.k7")));  // only the interactive load creates
    EXPECT_TRUE(drainNotifications(*m).empty());

    // No tape named at all: nothing to report either.
    EXPECT_FALSE(loadTape(*m, false));
    EXPECT_TRUE(m->tape.lastError.empty());
    EXPECT_TRUE(drainNotifications(*m).empty());
}

TEST(TapeLoad, HardResetDropsATapeWhoseFileVanished) {
    TempDir dir;
    auto m = machineWithTape(dir, {1, 2, 3});
    fs::remove(dir.file("tape.k7"));
    // The image in memory is clean, so the reset has nothing to save and reads the file again. As
    // the file is gone, the tape is dropped although its bytes were still in memory.
    hardReset(*m);
    EXPECT_FALSE(m->tape.media.tapeLoaded);
    EXPECT_TRUE(m->tape.media.tapeImage.empty());
    EXPECT_TRUE(m->settings.tapePath.empty());
    EXPECT_TRUE(drainNotifications(*m).empty());
    Z80State s;
    s.pc = afterReadTrap;
    tapeReadByte(*m, s);
    // With no tape mounted the read trap must leave pc where it was.
    EXPECT_EQ(s.pc, afterReadTrap);
}

// A file that exists but cannot be used is worth a word even at a hard reset.
TEST(TapeLoad, HardResetReportsAnUnusableFile) {
    TempDir dir;
    // A folder under the tape's name exists but cannot be read as a tape, which sets this case
    // apart from the missing file that is forgotten quietly.
    fs::create_directory(dir.file("folder.k7"));
    auto m = makeMachine();
    m->settings.tapePath = dir.file("folder.k7");
    EXPECT_FALSE(loadTape(*m, false));
    EXPECT_EQ(drainNotifications(*m), std::vector<int>{noteTapeOpenError});
    EXPECT_TRUE(m->settings.tapePath.empty());
    EXPECT_FALSE(m->tape.lastError.empty());
}

TEST(TapeLoad, HardResetSavesTheDirtyTapeAndRewinds) {
    TempDir dir;
    auto m = machineWithTape(dir, {1, 2, 3, 4}, true);
    m->settings.tapeActualSpeed = true;
    windTape(*m, 2);
    // From position 2 the three bytes replace 3 and 4 and add one more, so the tape grows from 4
    // bytes to 5: 1, 2, 8, 9, 10.
    writeBytes(*m, {8, 9, 10});
    ASSERT_TRUE(m->tape.media.tapeDirty);

    // The save has to come before the remount: read first, the old file would replace the
    // recording. The new capacity is counted from the grown length, 5 + 4096.
    hardReset(*m);
    const std::vector<uint8_t> expected{1, 2, 8, 9, 10};
    EXPECT_EQ(readFile(dir.file("tape.k7")), expected);
    EXPECT_EQ(tapeBytes(*m), expected);
    EXPECT_TRUE(m->tape.media.tapeLoaded);
    EXPECT_FALSE(m->tape.media.tapeDirty);
    EXPECT_EQ(m->tape.media.tapePosition, 0);
    EXPECT_EQ(m->tape.media.tapeCapacity, 5 + 4096);
    // The options belong to the user, not to the remount.
    EXPECT_FALSE(m->settings.tapeWriteProtected);
    EXPECT_TRUE(m->settings.tapeActualSpeed);
    EXPECT_TRUE(drainNotifications(*m).empty());
}

TEST(TapeUnload, SavesThenForgetsEverything) {
    TempDir dir;
    auto m = machineWithTape(dir, {1, 2}, true);
    m->settings.tapeActualSpeed = true;
    writeBytes(*m, {5, 6, 7});
    test::RefreshCounter counter;
    // Attached after the mount and the writes, so the counts below come from the unload alone.
    counter.attach(*m);

    EXPECT_TRUE(unloadTape(*m));
    EXPECT_EQ(readFile(dir.file("tape.k7")), (std::vector<uint8_t>{5, 6, 7}));
    const TapeImage& t = m->tape.media;
    EXPECT_FALSE(t.tapeLoaded);
    EXPECT_FALSE(t.tapeDirty);
    EXPECT_TRUE(t.tapeImage.empty());
    EXPECT_EQ(t.tapePosition, 0);
    EXPECT_EQ(t.tapeLength, 0);
    EXPECT_EQ(t.tapeCapacity, 0);
    EXPECT_TRUE(m->settings.tapePath.empty());
    EXPECT_TRUE(m->settings.tapeWriteProtected);
    EXPECT_FALSE(m->settings.tapeActualSpeed);
    EXPECT_GT(counter.tape, 0);
    EXPECT_GT(counter.statusBar, 0);
}

TEST(TapeSave, ReplacesTheFileAndLeavesNoTemporary) {
    TempDir dir;
    auto m = machineWithTape(dir, std::vector<uint8_t>(3000, 0x33), true);
    // A mode unlike the usual default, to show that replacing the file keeps its permissions.
    fs::permissions(dir.file("tape.k7"), fs::perms(0640));
    writeBytes(*m, {1, 2});
    std::string error;
    ASSERT_TRUE(saveTape(*m, &error)) << error;
    EXPECT_FALSE(m->tape.media.tapeDirty);
    std::vector<uint8_t> expected(3000, 0x33);
    expected[0] = 1, expected[1] = 2;
    EXPECT_EQ(readFile(dir.file("tape.k7")), expected);
    EXPECT_EQ(fs::status(dir.file("tape.k7")).permissions(), fs::perms(0640));
    int files = 0;
    // Counts what is left in the folder: anything beyond the tape itself would be a temporary file
    // left behind by the replacement. The cast only quiets the unused-variable warning.
    for (const auto& entry : fs::directory_iterator(dir.path())) ++files, (void)entry;
    EXPECT_EQ(files, 1);
}

TEST(TapeSave, WritesThroughALinkToItsTarget) {
    TempDir dir;
    auto m = machineWithTape(dir, {1, 2, 3}, true, "real.k7");
    fs::create_symlink(dir.file("real.k7"), dir.file("link.k7"));
    ASSERT_TRUE(loadTape(*m, true, dir.file("link.k7")));
    m->settings.tapeWriteProtected = false;
    writeBytes(*m, {7});
    ASSERT_TRUE(saveTape(*m)) << m->tape.lastError;
    // Replacing the file at the link's own path would turn the link into a plain file and leave
    // real.k7 with its old bytes.
    EXPECT_TRUE(fs::is_symlink(dir.file("link.k7")));
    EXPECT_EQ(readFile(dir.file("real.k7")), (std::vector<uint8_t>{7, 2, 3}));
}

TEST(TapeSave, IfDirtyOnlyWritesChangedTapes) {
    TempDir dir;
    auto m = machineWithTape(dir, {1, 2, 3}, true);
    // With the file gone, its presence tells whether a save wrote anything. The later save also
    // shows that the whole image is written, not just the changed byte.
    fs::remove(dir.file("tape.k7"));
    EXPECT_TRUE(saveTapeIfDirty(*m));
    EXPECT_FALSE(fs::exists(dir.file("tape.k7")));  // clean: nothing written
    writeBytes(*m, {4});
    EXPECT_TRUE(saveTapeIfDirty(*m));
    EXPECT_EQ(readFile(dir.file("tape.k7")), (std::vector<uint8_t>{4, 2, 3}));

    auto none = makeMachine();
    // With no tape there is nothing dirty, so saveTapeIfDirty counts as success, while saveTape,
    // asked to write in any case, fails.
    EXPECT_TRUE(saveTapeIfDirty(*none));
    EXPECT_FALSE(saveTape(*none));  // nothing mounted to save
}

// The tape's folder becomes unwritable while the tape is dirty: every path
// that would save it keeps the image, dirty, and says so. (Tests may run as
// root, for whom permissions stop nothing, so the folder is made impossible.)
TEST(TapeSave, FailedWriteBackLosesNothing) {
    enum Breakage { parentIsAFile, folderRemoved };
    for (Breakage how : {parentIsAFile, folderRemoved}) {
        TempDir dir;
        fs::create_directory(dir.file("tapes"));
        auto m = machineWithTape(dir, {1, 2, 3}, true, "tapes/tape.k7");
        const std::string path = m->settings.tapePath;
        writeBytes(*m, {9, 8});
        fs::remove_all(dir.file("tapes"));
        // Either the folder is simply missing, or a plain file stands in its place. Both make it
        // impossible to create anything at the tape's path.
        if (how == parentIsAFile) writeFile(dir.file("tapes"), {0});
        const std::vector<uint8_t> unsaved{9, 8, 3};

        std::string error;
        EXPECT_FALSE(saveTape(*m, &error));
        EXPECT_NE(error.find(path), std::string::npos) << error;
        EXPECT_EQ(m->tape.lastError, error);
        EXPECT_FALSE(saveTapeIfDirty(*m, &error));

        EXPECT_FALSE(unloadTape(*m));
        // Exactly one notification after three failures: the two direct saves report through their
        // result and the error text, and only the unload posts one. Draining empties the queue, so
        // each later check sees its own step only.
        EXPECT_EQ(drainNotifications(*m), std::vector<int>{noteTapeOpenError});

        writeFile(dir.file("other.k7"), {5});
        // The file to load is good; the load is refused because the tape in place cannot be saved
        // first.
        EXPECT_FALSE(loadTape(*m, true, dir.file("other.k7")));
        EXPECT_EQ(drainNotifications(*m), std::vector<int>{noteTapeOpenError});

        // Moves the tape off its start, so that position 0 below shows the reset rewinds even when
        // it cannot save.
        windTape(*m, 2);
        hardReset(*m);
        EXPECT_EQ(drainNotifications(*m), std::vector<int>{noteTapeOpenError});
        EXPECT_EQ(m->tape.media.tapePosition, 0);

        // Still mounted, still dirty, every byte still there.
        EXPECT_TRUE(m->tape.media.tapeLoaded);
        EXPECT_TRUE(m->tape.media.tapeDirty);
        EXPECT_EQ(m->settings.tapePath, path);
        EXPECT_EQ(tapeBytes(*m), unsaved);
        EXPECT_FALSE(m->tape.lastError.empty());

        // Once the folder is back, the tape reaches the disk.
        fs::remove_all(dir.file("tapes"));
        fs::create_directory(dir.file("tapes"));
        EXPECT_TRUE(unloadTape(*m)) << m->tape.lastError;
        EXPECT_EQ(readFile(path), unsaved);
    }
}

// Another program (a second emulator saving, a host tool appending a
// recording) writes the mounted tape's file: the write-back leaves it alone.
TEST(TapeSave, AFileChangedByAnotherProgramIsNeverOverwritten) {
    TempDir dir;
    auto m = machineWithTape(dir, {1, 2, 3}, true);
    const std::string path = m->settings.tapePath;
    std::string why;
    // Changed after the load: refused, with the reason naming the file.
    writeBytes(*m, {9});
    // The tape holds 9, 2, 3 in memory while the file has grown to five bytes. Writing either over
    // the other would lose something, so saveTape refuses and sets fileChanged.
    writeFile(path, {1, 2, 3, 0x44, 0x55});
    EXPECT_FALSE(saveTape(*m, &why));
    EXPECT_TRUE(m->tape.fileChanged);
    EXPECT_NE(why.find("changed by another program"), std::string::npos) << why;
    EXPECT_NE(why.find(path), std::string::npos) << why;
    EXPECT_EQ(readFile(path), (std::vector<uint8_t>{1, 2, 3, 0x44, 0x55}));
    EXPECT_TRUE(m->tape.media.tapeDirty);
    // Asked for, the tape goes over it.
    ASSERT_TRUE(saveTapeIfDirty(*m, &why, FileOverwrite::evenIfChanged)) << why;
    EXPECT_FALSE(m->tape.fileChanged);
    EXPECT_EQ(readFile(path), (std::vector<uint8_t>{9, 2, 3}));

    // Our own write-backs are no conflict: each compares with what was written last.
    writeBytes(*m, {8});
    // Saving does not rewind, so the single bytes go on from one save to the next: 8 at position
    // 1, 7 at 2, then 6 and 5 past the old end. That gives 9, 8, 7, 6, 5 below.
    ASSERT_TRUE(saveTape(*m)) << m->tape.lastError;
    writeBytes(*m, {7});
    ASSERT_TRUE(saveTape(*m)) << m->tape.lastError;
    // Rewritten with the same bytes, or removed: nothing of anyone's is lost.
    writeFile(path, readFile(path));
    writeBytes(*m, {6});
    ASSERT_TRUE(saveTape(*m)) << m->tape.lastError;
    // A missing file is no conflict either: the save creates it again.
    fs::remove(path);
    writeBytes(*m, {5});
    ASSERT_TRUE(saveTape(*m)) << m->tape.lastError;
    const std::vector<uint8_t> ours{9, 8, 7, 6, 5};
    EXPECT_EQ(readFile(path), ours);

    // Changed in place: unload, loading another tape and a hard reset keep both.
    writeBytes(*m, {4});
    // As long as the five bytes last saved, so a comparison of lengths alone would miss the
    // change.
    const std::vector<uint8_t> theirs{0x11, 0x22, 0x33, 0x44, 0x55};
    writeFile(path, theirs);
    EXPECT_FALSE(unloadTape(*m));
    writeFile(dir.file("other.k7"), {5});
    EXPECT_FALSE(loadTape(*m, true, dir.file("other.k7")));
    hardReset(*m);
    // One each from the unload, the load and the reset, drained together.
    EXPECT_EQ(drainNotifications(*m), (std::vector<int>{noteTapeOpenError, noteTapeOpenError, noteTapeOpenError}));
    EXPECT_NE(m->tape.lastError.find("changed by another program"), std::string::npos) << m->tape.lastError;
    EXPECT_EQ(readFile(path), theirs);
    EXPECT_EQ(m->settings.tapePath, path);
    EXPECT_EQ(tapeBytes(*m), (std::vector<uint8_t>{9, 8, 7, 6, 5, 4}));

    // Saved elsewhere (the user's choice of a new name): written.
    m->settings.tapePath = dir.file("rescued.k7");
    // The new name already holds a byte the tape never had, and the save still goes through: what
    // was last read or written is held against the tape's old path, not against any file it is
    // sent to.
    writeFile(m->settings.tapePath, {0});
    ASSERT_TRUE(unloadTape(*m)) << m->tape.lastError;
    EXPECT_EQ(readFile(dir.file("rescued.k7")), (std::vector<uint8_t>{9, 8, 7, 6, 5, 4}));
    EXPECT_EQ(readFile(path), theirs);
}

// Another process takes the tape file's writer lock and, still holding it,
// writes the file (`theirs`, after a moment) or keeps it until the end.
pid_t holdLock(const std::string& path, const std::vector<uint8_t>& theirs, int& done) {
    // Two pipes: ready carries one byte from the child, 1 if it has the lock, and end lets the
    // parent tell the child to stop.
    int ready[2], end[2];
    if (::pipe(ready) != 0 || ::pipe(end) != 0) return -1;
    pid_t child = ::fork();
    if (child == 0) {
        ::close(ready[0]);
        ::close(end[1]);
        WriterLock lock;
        char c = lock.acquire(path) == 0 ? 1 : 0;
        [[maybe_unused]] ssize_t n = ::write(ready[1], &c, 1);
        // The lock is held for 300 ms before the write, time for the parent to start its own save
        // and meet the lock.
        if (!theirs.empty()) {
            ::usleep(300000);
            replaceLockedFile(lock, theirs.data(), theirs.size());
        } else {
            // Blocks until the parent closes done. This works because the child closed its own
            // copy of the writing end; with that still open, the end of the pipe would not be
            // seen.
            n = ::read(end[0], &c, 1);
        }
        ::_exit(0);
    }
    ::close(ready[1]);
    ::close(end[0]);
    done = end[1];
    char c = 0;
    // Waits for the child's word, so the lock is held before the test goes on. The parent has
    // closed its writing end, so a child that dies early gives a read of 0 bytes and not a hang.
    bool locked = ::read(ready[0], &c, 1) == 1 && c == 1;
    ::close(ready[0]);
    return locked ? child : -1;
}

// The check for another program's change and the write are one step: a
// writer that has the file locked (its check passed) writes before ours
// checks, and a lock kept too long costs our data nothing.
TEST(TapeSave, AnotherWritersTurnIsWaitedForAndItsChangeKept) {
    TempDir dir;
    auto m = machineWithTape(dir, {1, 2, 3}, true);
    const std::string path = m->settings.tapePath;
    writeBytes(*m, {9});
    const std::vector<uint8_t> theirs{1, 2, 3, 0x44};
    int done = -1;
    pid_t writer = holdLock(path, theirs, done);
    ASSERT_GT(writer, 0);
    std::string why;
    // The save starts while the file is still as we loaded it. If it compared before taking the
    // lock, it would find no change and then overwrite the other writer's bytes; comparing under
    // the lock, it sees 0x44 added and refuses.
    EXPECT_FALSE(saveTape(*m, &why));
    EXPECT_TRUE(m->tape.fileChanged) << why;
    EXPECT_EQ(readFile(path), theirs);
    ::close(done);
    ::waitpid(writer, nullptr, 0);

    pid_t keeper = holdLock(path, {}, done);
    ASSERT_GT(keeper, 0);
    // Overwriting a changed file is allowed here, but that does not let the save past the lock: it
    // gives up after waiting. fileChanged, set by the save before, is cleared, since the reason is
    // now a different one.
    EXPECT_FALSE(saveTapeIfDirty(*m, &why, FileOverwrite::evenIfChanged));
    EXPECT_FALSE(m->tape.fileChanged);
    EXPECT_NE(why.find("another program has been writing it"), std::string::npos) << why;
    EXPECT_NE(why.find(path), std::string::npos) << why;
    EXPECT_TRUE(m->tape.media.tapeDirty);
    EXPECT_EQ(readFile(path), theirs);
    ::close(done);
    ::waitpid(keeper, nullptr, 0);
    // The keeper has ended and its lock with it. The file still holds the other writer's bytes, so
    // evenIfChanged is needed for this save.
    ASSERT_TRUE(saveTapeIfDirty(*m, &why, FileOverwrite::evenIfChanged)) << why;
    EXPECT_EQ(readFile(path), (std::vector<uint8_t>{9, 2, 3}));
}

TEST(TapeSave, HostMayDiscardChangesItCannotSave) {
    TempDir dir;
    fs::create_directory(dir.file("tapes"));
    auto m = machineWithTape(dir, {1}, true, "tapes/tape.k7");
    writeBytes(*m, {2});
    fs::remove_all(dir.file("tapes"));
    ASSERT_FALSE(unloadTape(*m));
    // Clearing the flag is how a host gives the changes up: unloadTape then has nothing to save
    // and can no longer fail on the missing folder.
    m->tape.media.tapeDirty = false;
    EXPECT_TRUE(unloadTape(*m));
    EXPECT_FALSE(m->tape.media.tapeLoaded);
    EXPECT_FALSE(fs::exists(dir.file("tapes")));
}

}  // namespace
}  // namespace morvix
