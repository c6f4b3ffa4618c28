#include "simulated_reader_calls.h"

#include <atomic>
#include <fstream>
#include <iterator>

#include <unistd.h>

namespace vossik {

RecordingHost::RecordingHost() {
    static std::atomic<int> next{0};
    folder_ = std::filesystem::temp_directory_path() /
              ("vossik-test-" + std::to_string(getpid()) + "-" + std::to_string(next++));
    std::filesystem::create_directories(folder_);
}

RecordingHost::~RecordingHost() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

std::string RecordingHost::Contents(const char* name) const {
    std::ifstream file(folder_ / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::map<std::string, std::string> RecordingHost::Files() const {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
        if (entry.is_regular_file()) {
            const std::string name = entry.path().filename().string();
            files[name] = Contents(name.c_str());
        }
    }
    return files;
}

}  // namespace vossik
