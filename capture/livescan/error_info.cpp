/*
 * Turns a result code into its Chinese text: ErrorTextOf scans one constant table and falls back
 * to a default text, and GetErrorInfo copies what it finds, cut to fit the caller's buffer.
 */
#include "error_info.h"

#include <algorithm>
#include <string_view>

#include "Kestrane.h"

namespace kestrane {
namespace {

// UTF-16 literals: the texts reach the caller unchanged whatever the ANSI
// code page of the process.
constexpr ErrorInfo kErrorInfo[] = {
    {LIVESCAN_OK, u"没有错误"},
    {LIVESCAN_ERR_PARAM, u"参数错误"},
    {LIVESCAN_ERR_MEMORY, u"内存分配失败，没有分配到足够的内存"},
    {LIVESCAN_ERR_NOT_SUPPORTED, u"功能未实现"},
    {LIVESCAN_ERR_NO_DEVICE, u"设备不存在"},
    {LIVESCAN_ERR_NOT_INIT, u"设备未初始化"},
    {LIVESCAN_ERR_BAD_CODE, u"非法错误号"},
    {LIVESCAN_ERR_DEVICE_IO, u"其它错误(和设备交互失败)"},
    {LIVESCAN_ERR_NOT_BEGUN, u"其它错误(未准备采集)"},
    {LIVESCAN_ERR_NOT_ENDED, u"其它错误(未结束采集)"},
    {LIVESCAN_ERR_BUSY, u"其它错误(设备忙碌)"},
};

}  // namespace

const std::span<const ErrorInfo> ErrorInfoTable = kErrorInfo;
const char16_t* const kDefaultErrorText = u"其它错误";

const char16_t* ErrorTextOf(int code) {
    for (const ErrorInfo& entry : kErrorInfo) {
        if (entry.code == code) return entry.text;
    }
    return kDefaultErrorText;
}

int GetErrorInfo(int code, char16_t* text, int units) {
    // Also keeps units - 1 below from wrapping to a huge size when units is 0.
    if (text == nullptr || units <= 0) return LIVESCAN_ERR_PARAM;
    const std::u16string_view source = ErrorTextOf(code);
    // One unit is kept for the zero: a text of 4 units with units 3 gives 2 copied and the zero at
    // index 2, and units 1 gives an empty text.
    const auto copied = std::min<std::size_t>(source.size(), static_cast<std::size_t>(units) - 1);
    std::copy_n(source.begin(), copied, text);
    text[copied] = u'\0';
    return LIVESCAN_OK;
}

}  // namespace kestrane
