#pragma once

#include <array>
#include <string>

#include "../card_text_record.h"
#include "core/code_page.h"
#include "simulated_reader_calls.h"

namespace vossik {

inline std::string Gbk(const std::u16string& text) { return codepage::Ucs2ToGbk(text); }

// The text form of "wz.txt" for TypicalCard(): its eight lines in GBK, each ending in CR LF.
inline std::string TypicalCardText() {
    const std::u16string lines =
        u"陈龙飞\n男\n汉\n1980-01-01\n北京市东城区景山前街4号\n11010119800101001X\n北京市公安局东城分局\n"
        u"2015.01.01-2035.01.01\n";
    std::string gbk;
    size_t start = 0;
    for (size_t end; (end = lines.find(u'\n', start)) != std::u16string::npos; start = end + 1) {
        gbk += Gbk(lines.substr(start, end - start)) + "\r\n";
    }
    return gbk;
}

// A photo record that only a fake decoder understands: its first byte says whether to accept.
inline std::array<unsigned char, kPhotoRecordBytes> PhotoRecord(bool decodable) {
    std::array<unsigned char, kPhotoRecordBytes> photo{};
    for (size_t i = 0; i < photo.size(); ++i) photo[i] = static_cast<unsigned char>(i * 7);
    photo[0] = decodable ? 'Y' : 'N';
    return photo;
}

// Accepts a photo record whose first byte is 'Y' and writes a recognisable image.
inline int FakeDecoder(const unsigned char* record, unsigned char* bmp) {
    if (record[0] != 'Y') return 0;
    for (size_t i = 0; i < kPhotoBmpBytes; ++i) bmp[i] = static_cast<unsigned char>(i ^ record[1]);
    return 1;
}

// A library with the port open and a typical card selected.
struct CardOnReader : SimulatedLibrary {
    explicit CardOnReader(const CardTextRecord& card = TypicalCard(), bool decodable = true) {
        reader.sim.SetText(card.data());
        reader.sim.SetPhoto(PhotoRecord(decodable).data());
        context.decodePhoto = FakeDecoder;
        InitComm(context, 1001);
        Authenticate(context);
    }
};

}  // namespace vossik
