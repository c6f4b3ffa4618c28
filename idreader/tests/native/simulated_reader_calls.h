#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/connection.h"
#include "simulated_reader.h"

namespace vossik {

// The core's reader seam over the simulated reader, passing the final 0 as the edge does.
class SimulatedReaderCalls final : public ReaderCalls {
public:
    standin::SimulatedReader sim;

    int OpenPort(int port) override { return sim.OpenPort(port); }
    int ClosePort(int port) override { return sim.ClosePort(port); }
    int GetSamId(int port, unsigned char* samId) override { return sim.GetSamId(port, samId, 0); }
    int StartFindIdCard(int port, unsigned char* scratch) override {
        return sim.StartFindIdCard(port, scratch, 0);
    }
    int SelectIdCard(int port, unsigned char* scratch) override { return sim.SelectIdCard(port, scratch, 0); }
    int ReadBaseMsg(int port, unsigned char* text, uint32_t* textLength, unsigned char* photo,
                    uint32_t* photoLength) override {
        return sim.ReadBaseMsg(port, text, textLength, photo, photoLength, 0);
    }
    int ReadBaseFpMsg(int port, unsigned char* text, uint32_t* textLength, unsigned char* photo,
                      uint32_t* photoLength, unsigned char* fingerprint,
                      uint32_t* fingerprintLength) override {
        return sim.ReadBaseFpMsg(port, text, textLength, photo, photoLength, fingerprint, fingerprintLength,
                                 0);
    }
};

// A host that records sleeps, keeps the output files in a folder of its own, and answers GetBmp
// as scripted (nothing: the photo library has no GetBmp), noting the files that the photo library
// found when it was called.
class RecordingHost final : public ReaderHost {
public:
    RecordingHost();
    ~RecordingHost() override;
    RecordingHost(const RecordingHost&) = delete;
    RecordingHost& operator=(const RecordingHost&) = delete;

    std::vector<unsigned> sleeps;
    std::optional<int> getBmpAnswer = 1;
    int getBmpCalls = 0;
    std::map<std::string, std::string> filesAtGetBmp;

    void Sleep(unsigned milliseconds) override { sleeps.push_back(milliseconds); }
    std::filesystem::path OutputFolder() const override { return folder_; }
    std::optional<int> GetBmp() override {
        ++getBmpCalls;
        filesAtGetBmp = Files();
        return getBmpAnswer;
    }

    bool Exists(const char* name) const { return std::filesystem::exists(folder_ / name); }
    std::string Contents(const char* name) const;
    // Every file of the folder by name, with its bytes.
    std::map<std::string, std::string> Files() const;

private:
    std::filesystem::path folder_;
};

// A fresh library state over a simulated reader.
struct SimulatedLibrary {
    SimulatedReaderCalls reader;
    RecordingHost host;
    ReaderContext context{reader, host};
};

}  // namespace vossik
