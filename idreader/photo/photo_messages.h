#pragma once

#include <string_view>

namespace card_photo {

// Why a photo record was rejected; each reason prints its own text.
enum class PhotoMessage {
    kBadHeader,
    kShortRecord,
    kMissingMarker,
    kUnexpectedResult0,
    kUnexpectedResult2,
    kPartitionFull,
};

// The text as printed: GBK bytes, no line end.
std::string_view PhotoMessageText(PhotoMessage message);

// Where rejection texts go. The shipped decoder prints to standard output; tests capture them.
class PhotoConsole {
public:
    virtual ~PhotoConsole() = default;
    virtual void Print(std::string_view text) = 0;
};

PhotoConsole& StandardOutputConsole();

}  // namespace card_photo
