// Reading and replacing the user's files: what is not a regular file is
// never blocked on nor replaced, links keep being links, writers of one file
// take turns, and no temporary file survives, not even a killed writer's.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "persistence/read_file.h"
#include "persistence/replace_file.h"

namespace fs = std::filesystem;
using namespace morvix;

namespace {

// Gives a test its own scratch folder under the system's temporary directory. The process id and
// the test's name are both part of the folder's name, so tests running side by side do not see
// each other's files. That matters because several tests check the complete list of names in the
// folder.
class Files : public testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("morvix-files-" + std::to_string(getpid()) + "-" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids are reused, so a folder left by a run that died could carry this very name;
        // it is cleared before use.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    static std::string contents(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    static void put(const std::string& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }
    // Directory order is unspecified and the list is not sorted, so compare it whole only where a
    // single name is expected, and by size otherwise.
    std::vector<std::string> names() const {
        std::vector<std::string> all;
        for (auto& e : fs::directory_iterator(dir_)) all.push_back(e.path().filename().string());
        return all;
    }
    fs::path dir_;
};

TEST_F(Files, ReadingRefusesWhatIsNotARegularFileWithoutBlocking) {
    ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
    fs::create_directory(path("folder"));
    // Filled beforehand, so that the check for emptiness below proves the refused read cleared the
    // vector.
    std::vector<uint8_t> bytes{1, 2, 3};
    // A named pipe without a writer would block an ordinary open for ever.
    EXPECT_EQ(readWholeFile(path("pipe"), 100, bytes).status, ReadStatus::notRegular);
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(readWholeFile(path("folder"), 100, bytes).status, ReadStatus::notRegular);
    // The device never reaches an end of file. It is refused for its type, even though this call
    // would stop after 100 bytes.
    EXPECT_EQ(readFileStart("/dev/zero", 100, bytes).status, ReadStatus::notRegular);
    EXPECT_EQ(readWholeFile(path("absent"), 100, bytes).status, ReadStatus::missing);
}

TEST_F(Files, ReadingIsBoundedByTheLimit) {
    // One byte over the first limit of 100. The limit is inclusive: the same file is accepted
    // whole when 101 is allowed.
    put(path("f"), std::string(101, 'x'));
    std::vector<uint8_t> bytes;
    EXPECT_EQ(readWholeFile(path("f"), 100, bytes).status, ReadStatus::tooLarge);
    EXPECT_TRUE(bytes.empty());
    ASSERT_TRUE(readWholeFile(path("f"), 101, bytes));
    EXPECT_EQ(bytes.size(), 101u);
    // A longer file is not an error here: the first 10 of the 101 bytes are delivered, where
    // readWholeFile would report tooLarge.
    ASSERT_TRUE(readFileStart(path("f"), 10, bytes));
    EXPECT_EQ(bytes.size(), 10u);
    put(path("empty"), "");
    // A limit of zero still admits an empty file. The vector held 10 bytes from the read before,
    // so success has to empty it too.
    ASSERT_TRUE(readWholeFile(path("empty"), 0, bytes));
    EXPECT_TRUE(bytes.empty());
}

TEST_F(Files, ALinkKeepsBeingALinkAndItsTargetIsReplaced) {
    fs::create_directory(path("dotfiles"));
    put(path("dotfiles/real.ini"), "old");
    fs::create_symlink("dotfiles/real.ini", path("morvix.ini"));  // relative, as users make them
    // The link's text is relative to the folder holding the link, not to the working directory, so
    // the replacement has to resolve it from there.
    ASSERT_EQ(replaceFile(path("morvix.ini"), "new", 3), 0);
    EXPECT_TRUE(fs::is_symlink(path("morvix.ini")));
    EXPECT_EQ(contents(path("dotfiles/real.ini")), "new");
    // A dangling link names the file to create.
    fs::create_symlink("dotfiles/later.ini", path("dangling"));
    ASSERT_EQ(replaceFile(path("dangling"), "made", 4), 0);
    EXPECT_TRUE(fs::is_symlink(path("dangling")));
    EXPECT_EQ(contents(path("dotfiles/later.ini")), "made");
}

TEST_F(Files, APipeIsWrittenIntoAndStaysAPipe) {
    ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
    // Nothing reads it: refused at once, where an open would wait for ever.
    EXPECT_EQ(replaceFile(path("pipe"), "lost", 4), ENXIO);
    EXPECT_EQ(writeErrorText(ENXIO), "a pipe that nothing reads");
    int reader = ::open(path("pipe").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    ASSERT_EQ(replaceFile(path("pipe"), "through", 7), 0);
    char got[16] = {};
    EXPECT_EQ(::read(reader, got, sizeof got), 7);
    EXPECT_EQ(std::string(got), "through");
    // A settings file is never a pipe, even one that is read.
    EXPECT_EQ(replaceFile(path("pipe"), "x", 1, Target::regularOnly), writeNotRegular);
    EXPECT_EQ(replaceFile("/dev/null", "x", 1, Target::regularOnly), writeNotRegular);
    EXPECT_EQ(replaceFile("/dev/stdout", "", 0, Target::regularOnly), writeNotRegular);
    EXPECT_EQ(::read(reader, got, sizeof got), 0);  // nothing more came
    ::close(reader);
    EXPECT_TRUE(fs::is_fifo(path("pipe")));
    EXPECT_EQ(names().size(), 1u);
}

// A process that holds `path`'s writer lock until it is told to end (or
// has changed the file as it was asked to, for `changeTo`).
class LockHolder {
public:
    explicit LockHolder(const std::string& path, const std::string& changeTo = {}) {
        int ready[2], done[2];
        if (::pipe(ready) != 0 || ::pipe(done) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            ::close(done[1]);
            WriterLock lock;
            char c = lock.acquire(path) == 0 ? 1 : 0;
            [[maybe_unused]] ssize_t n = ::write(ready[1], &c, 1);
            if (!changeTo.empty()) {
                ::usleep(300000);  // the other writer is waiting by now
                replaceLockedFile(lock, changeTo.data(), changeTo.size());
            } else {
                n = ::read(done[0], &c, 1);
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(done[0]);
        done_ = done[1];
        char c = 0;
        locked_ = ::read(ready[0], &c, 1) == 1 && c == 1;
        ::close(ready[0]);
    }
    ~LockHolder() { end(); }
    bool locked() const { return locked_; }
    void end() {
        if (done_ >= 0) ::close(done_);
        done_ = -1;
        if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    int done_ = -1;
    bool locked_ = false;
};

TEST_F(Files, WritersOfOneFileTakeTurnsAndLeaveNoLockFile) {
    put(path("tape.k7"), "old");
    {
        LockHolder other(path("tape.k7"));
        ASSERT_TRUE(other.locked());
        WriterLock mine;
        EXPECT_EQ(mine.acquire(path("tape.k7"), 100), writeLockBusy);
        // The lock goes with the file a link names.
        fs::create_symlink("tape.k7", path("link.k7"));
        EXPECT_EQ(mine.acquire(path("link.k7"), 100), writeLockBusy);
        fs::remove(path("link.k7"));
        other.end();
        EXPECT_EQ(mine.acquire(path("tape.k7"), 100), 0);
        // Threads of one process take turns as well.
        WriterLock again;
        EXPECT_EQ(again.acquire(path("tape.k7"), 100), writeLockBusy);
        mine.release();
        EXPECT_EQ(again.acquire(path("tape.k7"), 100), 0);
    }
    EXPECT_EQ(names(), std::vector<std::string>{"tape.k7"});
    EXPECT_NE(writeErrorText(writeLockBusy).find("another program"), std::string::npos);

    // A writer that is busy for a while is waited for, then written after.
    LockHolder slow(path("tape.k7"), "theirs");
    ASSERT_TRUE(slow.locked());
    EXPECT_EQ(replaceFile(path("tape.k7"), "mine", 4), 0);
    EXPECT_EQ(contents(path("tape.k7")), "mine");
    slow.end();
    EXPECT_EQ(names(), std::vector<std::string>{"tape.k7"});
}

// Killed while writing, a writer leaves its temporary file; the next write
// of the same target removes it, but never the file of a live writer.
TEST_F(Files, AKilledWritersTemporaryGoesAtTheNextWrite) {
    put(path("tape.k7"), "old");
    put(path("other.k7"), "other");
    const std::string big(1 << 20, 'x');
    for (int i = 0; i < 3; ++i) {
        pid_t child = ::fork();
        if (child == 0) {
            ReplacingFile f;
            if (f.open(path("tape.k7")) == 0 && f.write(big.data(), big.size()) == 0) ::kill(::getpid(), SIGKILL);
            ::_exit(1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
    }
    ReplacingFile live;
    ASSERT_EQ(live.open(path("tape.k7")), 0);
    ASSERT_EQ(live.write("live", 4), 0);
    EXPECT_EQ(names().size(), 6u);  // two files, three dead temporaries, a live one
    ASSERT_EQ(replaceFile(path("other.k7"), "another", 7), 0);
    EXPECT_EQ(names().size(), 6u);  // not that target's
    ASSERT_EQ(replaceFile(path("tape.k7"), "new", 3), 0);
    EXPECT_EQ(names().size(), 3u);
    ASSERT_EQ(live.commit(), 0);
    EXPECT_EQ(contents(path("tape.k7")), "live");
    std::vector<std::string> left = names();
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"other.k7", "tape.k7"}));
}

TEST_F(Files, ModeIsKeptAndNoTemporaryStaysOnSuccessOrFailure) {
    put(path("tape.k7"), "old");
    // Mode 0640 differs from the 0644 that a new file gets under the common umask of 022, so
    // finding it again shows that it was carried over from the old file.
    fs::permissions(path("tape.k7"), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_EQ(replaceFile(path("tape.k7"), "newer", 5), 0);
    EXPECT_EQ(contents(path("tape.k7")), "newer");
    EXPECT_EQ(fs::status(path("tape.k7")).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(names(), std::vector<std::string>{"tape.k7"});

    ReplacingFile f;
    ASSERT_EQ(f.open(path("tape.k7")), 0);
    // These bytes go to the temporary file; the target still reads "newer" after the abandon.
    ASSERT_EQ(f.write("partial", 7), 0);
    EXPECT_EQ(names().size(), 2u);  // the temporary file beside it
    f.abandon();
    EXPECT_EQ(contents(path("tape.k7")), "newer");
    EXPECT_EQ(names(), std::vector<std::string>{"tape.k7"});

    EXPECT_NE(replaceFile(path("no/such/folder/x"), "x", 1), 0);
    // Failures come back as errno values, so a folder given as the target can be told from other
    // errors.
    EXPECT_EQ(replaceFile(dir_.string(), "x", 1), EISDIR);
    EXPECT_EQ(names(), std::vector<std::string>{"tape.k7"});
}

TEST_F(Files, ANewFileGetsTheUsualModeNotAPrivateOne) {
    // The umask belongs to the whole process, so it is fixed for this call and then put back. With
    // 022, the usual 0666 becomes 0644.
    mode_t old = ::umask(022);
    ASSERT_EQ(replaceFile(path("new.bmp"), "x", 1), 0);
    ::umask(old);
    EXPECT_EQ(fs::status(path("new.bmp")).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
}

TEST_F(Files, ANameAtTheFileNameLimitCanBeSaved) {
    // 252 letters and the three of ".k7" make 255 bytes, the longest name common file systems
    // take. A temporary name formed by adding to the target's name would not fit.
    std::string name(255 - 3, 'n');
    name += ".k7";
    put(path(name), "old");
    ASSERT_EQ(replaceFile(path(name), "saved", 5), 0);
    EXPECT_EQ(contents(path(name)), "saved");
}

TEST_F(Files, WritersOfTheSameFileNeverMixTheirBytes) {
    // Different letters and lengths expose both kinds of damage: interleaved writes would mix the
    // letters, and a short text written over a long one would leave 50000 old bytes at the end.
    const std::string a(200000, 'a'), b(150000, 'b');
    std::atomic<int> failures{0};
    auto writer = [&](const std::string& text) {
        for (int i = 0; i < 20; ++i)
            if (replaceFile(path("shared.k7"), text.data(), text.size()) != 0) ++failures;
    };
    std::thread t1(writer, a), t2(writer, b);
    t1.join();
    t2.join();
    EXPECT_EQ(failures, 0);
    std::string final = contents(path("shared.k7"));
    // Either thread may finish last, so both texts are valid results, but only as a whole.
    EXPECT_TRUE(final == a || final == b);
    EXPECT_EQ(names(), std::vector<std::string>{"shared.k7"});
}

}  // namespace
