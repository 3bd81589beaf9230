// Runs a fuzz target's entry point over saved inputs without libFuzzer, so
// the regression inputs replay as ordinary tests with the build's own
// compiler and sanitizers. Usage: <target>_replay FILE-OR-FOLDER...
// A folder stands for the files in it, in name order. Like libFuzzer's own
// replay, every input goes through the one process, each once.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size);

namespace {

std::vector<std::filesystem::path> InputsOf(const std::filesystem::path& argument) {
    if (!std::filesystem::is_directory(argument)) {
        return {argument};
    }
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(argument)) {
        if (entry.is_regular_file()) {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

// The input in a buffer of exactly its size, so that the sanitizers catch a
// read one byte past its end.
std::unique_ptr<std::uint8_t[]> ReadInput(const std::filesystem::path& file, std::size_t& size) {
    std::ifstream stream(file, std::ios::binary);
    if (!stream) {
        throw std::runtime_error("cannot open " + file.string());
    }
    const std::vector<char> bytes{std::istreambuf_iterator<char>(stream),
                                  std::istreambuf_iterator<char>()};
    if (stream.bad()) {
        throw std::runtime_error("cannot read " + file.string());
    }
    size = bytes.size();
    auto buffer = std::make_unique<std::uint8_t[]>(size);
    std::copy(bytes.begin(), bytes.end(), buffer.get());
    return buffer;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE-OR-FOLDER...\n", argv[0]);
        return 2;
    }
    try {
        std::size_t replayed = 0;
        for (int i = 1; i < argc; ++i) {
            for (const std::filesystem::path& file : InputsOf(argv[i])) {
                // Named before it runs, so that a crash report says which input.
                std::printf("replay: %s\n", file.string().c_str());
                std::fflush(stdout);
                std::size_t size = 0;
                const std::unique_ptr<std::uint8_t[]> bytes = ReadInput(file, size);
                LLVMFuzzerTestOneInput(bytes.get(), size);
                ++replayed;
            }
        }
        if (replayed == 0) {
            std::fprintf(stderr, "replay: no inputs found\n");
            return 1;
        }
        std::printf("replay: %zu inputs passed\n", replayed);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "replay: %s\n", e.what());
        return 1;
    }
}
