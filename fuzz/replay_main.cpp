// Runs a fuzz target over files without libFuzzer: its seeds and the
// reproducers of crashes once found, in every build of the tests (g++, the
// sanitizers). Arguments are files or folders of files.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    int inputs = 0;
    // Named from here: a target may change the working directory.
    std::vector<fs::path> arguments;
    for (int i = 1; i < argc; ++i) arguments.push_back(fs::absolute(argv[i]));
    for (const fs::path& argument : arguments) {
        std::vector<fs::path> files;
        std::error_code ec;
        if (fs::is_directory(argument, ec)) {
            for (const auto& entry : fs::directory_iterator(argument))
                if (entry.is_regular_file() && entry.path().filename().string()[0] != '.') files.push_back(entry.path());
        } else {
            files.push_back(argument);
        }
        for (const fs::path& file : files) {
            std::ifstream in(file, std::ios::binary);
            if (!in) {
                std::fprintf(stderr, "%s: cannot read\n", file.c_str());
                return 1;
            }
            std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
            ++inputs;
        }
    }
    std::printf("%d inputs\n", inputs);
    return 0;
}
