// Runs the real main window in real time for a while and reports what it
// cost: host CPU time, samples the sound device took, underruns, emulated
// cycles, the time a buffer waits in the queue before the device takes it,
// and the time from the start of the process to the first frame.
//
//   bench_shell_pacing [kHz] [seconds] [buffers queued, 2-8]
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <sys/resource.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/qt_screen.h"
#include "persistence/settings_file.h"
#include "shell/main_window.h"

namespace {

double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Age of this process from its exec, dynamic loading included (10 ms steps).
double processAgeMs() {
    double uptime = 0;
    if (std::FILE* f = std::fopen("/proc/uptime", "r")) {
        if (std::fscanf(f, "%lf", &uptime) != 1) uptime = 0;
        std::fclose(f);
    }
    unsigned long long start = 0;
    if (std::FILE* f = std::fopen("/proc/self/stat", "r")) {
        char buffer[1024];
        size_t n = std::fread(buffer, 1, sizeof buffer - 1, f);
        buffer[n] = 0;
        std::fclose(f);
        // Field 22 (starttime), counted after the ")" that ends the name.
        const char* p = std::strrchr(buffer, ')');
        for (int field = 2; p && field < 22; ++field) p = std::strchr(p + 1, ' ');
        if (p) start = std::strtoull(p + 1, nullptr, 10);
    }
    return (uptime - double(start) / double(sysconf(_SC_CLK_TCK))) * 1000.0;
}

}  // namespace

int main(int argc, char** argv) {
    QElapsedTimer sinceStart;
    sinceStart.start();
    int khz = argc > 1 ? std::atoi(argv[1]) : 4000;
    int seconds = argc > 2 ? std::atoi(argv[2]) : 10;
    int buffers = argc > 3 ? std::atoi(argv[3]) : 0;

    // A scratch folder with a settings file, so no about box waits for a click.
    char pattern[] = "/tmp/morvix-bench-XXXXXX";
    std::string folder = mkdtemp(pattern);
    if (chdir(folder.c_str()) != 0) return 1;
    morvix::Settings s;
    s.cpuKhz = khz;
    morvix::saveSettingsFile(folder + "/morvix.ini", s);

    QApplication app(argc, argv);
    morvix::MainWindow window;
    double firstFrameMs = -1, firstFrameAgeMs = -1;
    window.onFirstFrame = [&] {
        firstFrameMs = double(sinceStart.nsecsElapsed()) / 1e6;
        firstFrameAgeMs = processAgeMs();
    };
    window.start();
    if (buffers) window.options().setAudioBuffers(buffers);

    // Measure after a second of warm-up, once the eight buffers are in flight.
    double cpu0 = 0, wall0 = 0;
    uint64_t buffers0 = 0, silent0 = 0, cycles0 = 0, queued0 = 0;
    double queueSeconds0 = 0;
    QTimer::singleShot(1000, [&] {
        cpu0 = cpuSeconds();
        wall0 = double(sinceStart.nsecsElapsed()) / 1e9;
        buffers0 = window.audio().stats().buffersSubmitted;
        silent0 = window.audio().stats().silentCallbacks;
        queued0 = window.audio().stats().queuedBuffers;
        queueSeconds0 = window.audio().stats().queueSecondsTotal;
        cycles0 = window.machine().sched.totalCycles;
    });
    QTimer::singleShot(1000 + seconds * 1000, [&] {
        double cpu = cpuSeconds() - cpu0;
        double wall = double(sinceStart.nsecsElapsed()) / 1e9 - wall0;
        auto st = window.audio().stats();
        double samples = double(st.buffersSubmitted - buffers0) * 512;
        double cycles = double(window.machine().sched.totalCycles - cycles0);
        std::printf("cpu_khz %d\n", khz);
        std::printf("audio_driver %s\n", window.audio().hasDevice() ? window.audio().driverName() : "(clock)");
        std::printf("wall_seconds %.3f\n", wall);
        std::printf("host_cpu_percent_of_one_core %.2f\n", 100.0 * cpu / wall);
        std::printf("samples_per_second %.1f\n", samples / wall);
        std::printf("emulated_khz %.1f\n", cycles / wall / 1000.0);
        std::printf("realtime_ratio %.4f\n", cycles / wall / 1000.0 / (khz / 20 * 20));
        std::printf("device_underruns %llu\n", (unsigned long long)(st.silentCallbacks - silent0));
        std::printf("buffers_queued %d\n", window.audio().queueLength());
        uint64_t queued = st.queuedBuffers - queued0;
        std::printf("queue_ms_mean %.1f\n", queued ? 1000.0 * (st.queueSecondsTotal - queueSeconds0) / double(queued) : 0.0);
        std::printf("queue_ms_max_whole_run %.1f\n", 1000.0 * st.queueSecondsMax);
        std::printf("first_frame_ms_from_main %.1f\n", firstFrameMs);
        std::printf("first_frame_ms_from_exec %.0f\n", firstFrameAgeMs);
        std::printf("frames_presented %llu\n", (unsigned long long)window.screen()->framesPresented());
        window.close();
        app.quit();
    });
    int rc = app.exec();
    std::string cleanup = "rm -rf '" + folder + "'";
    if (std::system(cleanup.c_str()) != 0) rc = 1;
    return rc;
}
