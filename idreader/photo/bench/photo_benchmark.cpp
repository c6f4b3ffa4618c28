// Decode time of a card photo against libjpeg-turbo decoding an arithmetic-coded JPEG of the same
// picture at a similar byte size, in the same process and run. Optionally also the slowest record
// of a folder (a fuzzer's corpus, inputs as the fuzz target reads them).
// jpeglib.h needs size_t and FILE declared before it.
#include <cstddef>
#include <cstdio>
// clang-format off
#include <jpeglib.h>
// clang-format on

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "../fuzz/fuzz_record.h"
#include "photo_harness.h"
#include "synthetic_photos.h"

namespace {

using Clock = std::chrono::steady_clock;

class NullConsole final : public card_photo::PhotoConsole {
public:
    void Print(std::string_view) override {}
};

std::vector<uint8_t> EncodeJpeg(const card_photo::RgbImage& pixels, int quality) {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr error{};
    cinfo.err = jpeg_std_error(&error);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = card_photo::kPictureColumns;
    cinfo.image_height = card_photo::kPictureRows;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    cinfo.arith_code = TRUE;
    jpeg_start_compress(&cinfo, TRUE);
    for (int r = 0; r < card_photo::kPictureRows; ++r) {
        JSAMPROW row = const_cast<JSAMPROW>(pixels[r][0].data());
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    std::vector<uint8_t> bytes(buffer, buffer + size);
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return bytes;
}

void DecodeJpeg(const std::vector<uint8_t>& bytes, std::vector<uint8_t>& out) {
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr error{};
    cinfo.err = jpeg_std_error(&error);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, bytes.data(), bytes.size());
    jpeg_read_header(&cinfo, TRUE);
    jpeg_start_decompress(&cinfo);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = out.data() + cinfo.output_scanline * cinfo.output_width * 3;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
}

// Microseconds per call, the best of several rounds.
template <typename F>
double MicrosecondsPerCall(F&& f) {
    constexpr int kCalls = 200;
    double best = 1e300;
    for (int round = 0; round < 7; ++round) {
        const auto start = Clock::now();
        for (int i = 0; i < kCalls; ++i) f();
        const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count() / kCalls;
        best = std::min(best, us);
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    auto state = std::make_unique<card_photo::PhotoWorkState>();
    NullConsole console;
    std::vector<uint8_t> bmp(kCardPhotoBmpSize);
    std::vector<uint8_t> rgb(card_photo::kPictureRows * card_photo::kPictureColumns * 3);

    const photo_kit::SyntheticPhoto photo = photo_test::FacePhoto();
    const photo_kit::AssembledRecord record = photo_kit::EncodePhoto(photo, 2000);
    const std::size_t record_bytes = record.shape_length + record.total + 26;
    std::vector<uint8_t> jpeg;
    for (int quality = 95; quality >= 5; quality -= 5) {
        jpeg = EncodeJpeg(photo.pixels, quality);
        if (jpeg.size() <= 1024) break;
    }
    if (card_photo::DecodeCardPhotoWith(*state, record.bytes.data(), bmp.data(), console) != 1) {
        std::fprintf(stderr, "the kit's record did not decode\n");
        return 1;
    }
    const double ours = MicrosecondsPerCall(
        [&] { card_photo::DecodeCardPhotoWith(*state, record.bytes.data(), bmp.data(), console); });
    const double theirs = MicrosecondsPerCall([&] { DecodeJpeg(jpeg, rgb); });
    std::printf("card photo record: %zu coded bytes, %.1f us per decode\n", record_bytes, ours);
    std::printf("arithmetic-coded JPEG (libjpeg-turbo): %zu bytes, %.1f us per decode\n", jpeg.size(),
                theirs);
    std::printf("ratio: %.2fx\n", ours / theirs);

    if (argc > 1) {
        // Screened with one decode each, then the slowest timed like the others.
        double slowest = 0;
        std::vector<uint8_t> slowest_record(kCardPhotoRecordSize);
        std::string slowest_name;
        std::size_t records = 0;
        std::vector<uint8_t> input_record(kCardPhotoRecordSize);
        for (const auto& entry : std::filesystem::directory_iterator(argv[1])) {
            std::ifstream file(entry.path(), std::ios::binary);
            const std::vector<uint8_t> input((std::istreambuf_iterator<char>(file)),
                                             std::istreambuf_iterator<char>());
            FuzzInputToRecord(input.data(), input.size(), input_record.data());
            const auto start = Clock::now();
            card_photo::DecodeCardPhotoWith(*state, input_record.data(), bmp.data(), console);
            const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
            ++records;
            if (us > slowest) {
                slowest = us;
                slowest_record = input_record;
                slowest_name = entry.path().filename().string();
            }
        }
        const double us = MicrosecondsPerCall(
            [&] { card_photo::DecodeCardPhotoWith(*state, slowest_record.data(), bmp.data(), console); });
        std::printf("slowest of %zu records in %s: %s, %.1f us per decode\n", records, argv[1],
                    slowest_name.c_str(), us);
    }
    return 0;
}
