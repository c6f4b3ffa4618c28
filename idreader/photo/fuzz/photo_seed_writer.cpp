// Writes the fuzzer's seed inputs, made with the encoder kit, into the folder named on the command line.
#include <cstdio>
#include <string>
#include <vector>

#include "photo_harness.h"
#include "photo_record.h"
#include "synthetic_photos.h"

namespace {

void Write(const std::string& folder, const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::string path = folder + "/" + name;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        std::perror(path.c_str());
        return;
    }
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

// Both input modes of the fuzzer: the record as it is, and its descrambled payload.
void WriteSeeds(const std::string& folder, const std::string& name,
                const photo_kit::AssembledRecord& record) {
    std::vector<uint8_t> raw = {0};
    raw.insert(raw.end(), record.bytes.begin(), record.bytes.end());
    Write(folder, name + "-record.bin", raw);
    std::vector<uint8_t> payload = {1, record.key};
    for (std::size_t i = card_photo::kPayloadOffset; i < record.bytes.size(); ++i) {
        payload.push_back(static_cast<uint8_t>(record.bytes[i] ^ record.key));
    }
    Write(folder, name + "-payload.bin", payload);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: photo_seed_writer FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    WriteSeeds(folder, "whole-picture", photo_kit::AssembleRecord(photo_test::SampleRecordParts()));
    WriteSeeds(folder, "ellipse", photo_test::EllipseRecord());
    WriteSeeds(folder, "face", photo_kit::EncodePhoto(photo_test::FacePhoto(), 2000));
    WriteSeeds(folder, "face-outline", photo_kit::EncodePhoto(photo_test::FaceInOutline(), 450));
    return 0;
}
