// Decode time of a card photo against libjpeg-turbo decoding JPEGs of the same picture at the same
// byte size (arithmetic-coded and Huffman-coded, both 4:2:0), interleaved in the same rounds so that
// a busy machine slows every contender alike; the per-round ratios are what compares. Run for the
// bench record and, given a folder of fuzz inputs, for the slowest record in it. Built without
// libjpeg (the i686 build under Wine), it times the decoder alone.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "../fuzz/fuzz_record.h"
#include "colour_output.h"
#include "inverse_wavelet.h"
#include "photo_harness.h"
#include "synthetic_photos.h"

#ifdef PHOTO_BENCHMARK_JPEG
// jpeglib.h needs size_t and FILE declared before it.
#include <cstddef>
#include <cstdio>
// clang-format off
#include <jpeglib.h>
// clang-format on
#endif

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRounds = 20;
constexpr int kCallsPerRound = 200;

class NullConsole final : public card_photo::PhotoConsole {
public:
    void Print(std::string_view) override {}
};

struct Contender {
    std::string name;
    std::function<void()> call;
    std::vector<double> microseconds;  // per call, one value per round
};

struct Spread {
    double min;
    double median;
    double max;
};

Spread SpreadOf(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    const double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    return {values.front(), median, values.back()};
}

void PrintSpread(const std::string& what, const std::vector<double>& values, const char* unit) {
    const Spread s = SpreadOf(values);
    std::printf("  %-58s min %8.2f  median %8.2f  max %8.2f %s\n", what.c_str(), s.min, s.median, s.max,
                unit);
}

// Every contender runs kCallsPerRound calls in each round, one after the other; then each of the
// first decoders contenders (the decoder on each of its lane widths) is set against each of the
// others round by round.
void RunRounds(std::vector<Contender>& contenders, std::size_t decoders) {
    for (Contender& c : contenders) c.call();  // warm caches and tables
    for (int round = 0; round < kRounds; ++round) {
        for (Contender& c : contenders) {
            const auto start = Clock::now();
            for (int i = 0; i < kCallsPerRound; ++i) c.call();
            const std::chrono::duration<double, std::micro> elapsed = Clock::now() - start;
            c.microseconds.push_back(elapsed.count() / kCallsPerRound);
        }
    }
    for (const Contender& c : contenders) PrintSpread(c.name, c.microseconds, "us per decode");
    for (std::size_t d = 0; d < decoders; ++d) {
        for (std::size_t k = decoders; k < contenders.size(); ++k) {
            std::vector<double> ratios;
            for (int round = 0; round < kRounds; ++round) {
                ratios.push_back(contenders[d].microseconds[round] / contenders[k].microseconds[round]);
            }
            const std::string prefix = decoders > 1 ? contenders[d].name + ": ratio to " : "ratio to ";
            PrintSpread(prefix + contenders[k].name, ratios, "");
        }
    }
}

// The payload bytes that a record's segments take: the shape segment with its length, the component
// total and the three component segments, at most the payload.
std::size_t CodedBytes(const uint8_t* record) {
    const uint8_t* payload = record + card_photo::kPayloadOffset;
    const uint8_t key =
        static_cast<uint8_t>(payload[card_photo::kShapeSegmentOffset] ^ card_photo::kSegmentMarker);
    auto word = [&](std::size_t at) {
        uint64_t value = 0;
        for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(payload[at + i] ^ key);
        return value;
    };
    const uint64_t shape = word(card_photo::kShapeLengthOffset);
    const uint64_t total = shape + 9 < card_photo::kRecordPayloadSize ? word(shape + 5) : 0;
    return static_cast<std::size_t>(
        std::min<uint64_t>(card_photo::kRecordPayloadSize, shape + 9 + total + 26));
}

#ifdef PHOTO_BENCHMARK_JPEG

// The decoded picture, top row first, R, G, B.
card_photo::RgbImage PictureOf(const std::vector<uint8_t>& bmp) {
    card_photo::RgbImage image{};
    for (int r = 0; r < card_photo::kPictureRows; ++r) {
        const uint8_t* row = bmp.data() + card_photo::kBmpHeaderSize +
                             (card_photo::kPictureRows - 1 - r) * card_photo::kBmpRowSize;
        for (int x = 0; x < card_photo::kPictureColumns; ++x) {
            image[r][x] = {row[3 * x + 2], row[3 * x + 1], row[3 * x]};
        }
    }
    return image;
}

std::vector<uint8_t> EncodeJpeg(const card_photo::RgbImage& pixels, int quality, bool arithmetic) {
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
    jpeg_set_defaults(&cinfo);  // YCbCr with 2 x 2 luma sampling: 4:2:0
    jpeg_set_quality(&cinfo, quality, TRUE);
    cinfo.arith_code = arithmetic ? TRUE : FALSE;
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

// The quality whose JPEG comes closest to the given size.
std::vector<uint8_t> EncodeJpegOfSize(const card_photo::RgbImage& pixels, std::size_t size, bool arithmetic) {
    std::vector<uint8_t> best;
    for (int quality = 1; quality <= 100; ++quality) {
        std::vector<uint8_t> jpeg = EncodeJpeg(pixels, quality, arithmetic);
        auto distance = [&](const std::vector<uint8_t>& j) {
            return j.size() > size ? j.size() - size : size - j.size();
        };
        if (best.empty() || distance(jpeg) < distance(best)) best = std::move(jpeg);
    }
    return best;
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

#endif

struct Bench {
    std::unique_ptr<card_photo::PhotoWorkState> state = std::make_unique<card_photo::PhotoWorkState>();
    NullConsole console;
    std::vector<uint8_t> bmp = std::vector<uint8_t>(kCardPhotoBmpSize);

    int32_t Decode(const uint8_t* record) {
        return card_photo::DecodeCardPhotoWith(*state, record, bmp.data(), console);
    }

    // The decoder on the record against the JPEGs of its decoded picture.
    void Compare(const char* title, const std::vector<uint8_t>& record) {
        if (Decode(record.data()) != 1) {
            std::printf("%s: the record does not decode\n", title);
            return;
        }
        const std::size_t coded = CodedBytes(record.data());
        std::printf("%s: %zu coded bytes\n", title, coded);
        std::vector<Contender> contenders;
        // Where the processor has the wide lanes, the SSE2 lanes every processor has are timed too.
        const bool wide = card_photo::WideLanesInUse();
        for (const bool allow_wide : {true, false}) {
            if (!allow_wide && !wide) break;
            const char* name = !wide ? "card photo decoder" : allow_wide ? "decoder, AVX2" : "decoder, SSE2";
            contenders.push_back({name,
                                  [this, &record, allow_wide] {
                                      card_photo::AllowWideLanes(allow_wide);
                                      Decode(record.data());
                                  },
                                  {}});
        }
        const std::size_t decoders = contenders.size();
#ifdef PHOTO_BENCHMARK_JPEG
        const card_photo::RgbImage picture = PictureOf(bmp);
        auto rgb = std::make_shared<std::vector<uint8_t>>(card_photo::kPictureRows *
                                                          card_photo::kPictureColumns * 3);
        for (const bool arithmetic : {true, false}) {
            auto jpeg = std::make_shared<std::vector<uint8_t>>(EncodeJpegOfSize(picture, coded, arithmetic));
            const std::string name = std::string(arithmetic ? "arithmetic" : "Huffman") + " 4:2:0 JPEG, " +
                                     std::to_string(jpeg->size()) + " bytes";
            contenders.push_back({name, [jpeg, rgb] { DecodeJpeg(*jpeg, *rgb); }, {}});
        }
#endif
        RunRounds(contenders, decoders);
        card_photo::AllowWideLanes(true);
    }
};

std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// The decodable record of the folder that takes longest, each screened by its best of three decodes.
std::vector<uint8_t> SlowestRecord(Bench& bench, const char* folder, std::string& name,
                                   std::size_t& records) {
    std::vector<uint8_t> slowest;
    double slowest_us = 0;
    std::vector<uint8_t> record(kCardPhotoRecordSize);
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::vector<uint8_t> input = ReadFile(entry.path());
        FuzzInputToRecord(input.data(), input.size(), record.data());
        ++records;
        double best = 1e300;
        for (int i = 0; i < 3; ++i) {
            const auto start = Clock::now();
            const int32_t result = bench.Decode(record.data());
            best = std::min(best, std::chrono::duration<double, std::micro>(Clock::now() - start).count());
            if (result != 1) best = 0;
        }
        if (best > slowest_us) {
            slowest_us = best;
            slowest = record;
            name = entry.path().filename().string();
        }
    }
    return slowest;
}

}  // namespace

int main(int argc, char** argv) {
    Bench bench;
#ifndef PHOTO_BENCHMARK_JPEG
    std::printf(
        "built without libjpeg: the decoder alone; set its median against the JPEG medians of the\n"
        "native run (./build.sh bench prints both)\n");
#endif
    const photo_kit::AssembledRecord record = photo_kit::EncodePhoto(photo_test::FacePhoto(), 2000);
    bench.Compare("bench record (face, whole picture)",
                  std::vector<uint8_t>(record.bytes.begin(), record.bytes.end()));
    if (argc > 1) {
        std::string name;
        std::size_t records = 0;
        const std::vector<uint8_t> slowest = SlowestRecord(bench, argv[1], name, records);
        if (slowest.empty()) {
            std::printf("no record of %s decodes\n", argv[1]);
            return 0;
        }
        const std::string title = "slowest of " + std::to_string(records) + " records (" + name + ")";
        bench.Compare(title.c_str(), slowest);
    }
    return 0;
}
