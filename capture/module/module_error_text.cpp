#include <algorithm>
#include <array>
#include <cstring>

#include "module_command_set.h"
#include "module_error_text.h"

namespace kestrane::module {
namespace {

struct ModuleText {
    int code;
    const char* chinese;
    const char* english;  // null: the English default
};

// GBK bytes, written out so that no source or compiler code page is involved.
// Trailing blanks belong to the texts.
constexpr std::array<ModuleText, 49> kTexts{{
    {-9, "\xC4\xDA\xB4\xE6\xB7\xD6\xC5\xE4\xCA\xA7\xB0\xDC", "Allocate memory error"},  // 内存分配失败
    {-8, "\xCE\xC4\xBC\xFE\xB4\xF3\xD0\xA1\xB2\xBB\xBA\xCF\xB7\xA8", "Invalid file size"},  // 文件大小不合法
    {-7, "\xD6\xB8\xB6\xA8\xCE\xC4\xBC\xFE\xB2\xBB\xB4\xE6\xD4\xDA",
     "Specified file is not exisit"},  // 指定文件不存在
    {-6, "\xC9\xFA\xB3\xC9\xD6\xB8\xB6\xA8\xCE\xC4\xBC\xFE\xCA\xA7\xB0\xDC",
     "Create specified file error"},  // 生成指定文件失败
    {-5, "\xB0\xB2\xC8\xAB\xB5\xC8\xBC\xB6\xCE\xDE\xD0\xA7", "Invalid security level"},  // 安全等级无效
    {-4,
     "\xBB\xBA\xB3\xE5\xC7\xF8\xBA\xC5\xB3\xAC\xB3\xF6\xB7\xB6\xCE\xA7\xBB\xF2"
     "flash\xC4\xA3\xB0\xE5\xBA\xC5\xCE\xDE\xD0\xA7",
     "Buffer ID outside or Invalid flash templet ID"},  // 缓冲区号超出范围或flash模板号无效
    {-3, "\xD0\xA3\xD1\xE9\xBA\xCD\xB4\xED", "check sum value error"},  // 校验和错
    {-2, "\xBD\xD3\xCA\xD5\xCA\xFD\xBE\xDD\xB0\xFC\xCA\xA7\xB0\xDC",
     "Receive package error"},  // 接收数据包失败
    {-1, "\xB7\xA2\xCB\xCD\xCA\xFD\xBE\xDD\xB0\xFC\xCA\xA7\xB0\xDC", "Send package error"},  // 发送数据包失败
    {0, "\xD6\xB4\xD0\xD0\xB3\xC9\xB9\xA6", "Execute success"},                              // 执行成功
    {1, "\xCA\xFD\xBE\xDD\xB0\xFC\xBD\xD3\xCA\xD5\xB4\xED\xCE\xF3",
     "Receive package error"},  // 数据包接收错误
    {2, "\xB4\xAB\xB8\xD0\xC6\xF7\xC9\xCF\xC3\xBB\xD3\xD0\xCA\xD6\xD6\xB8",
     "There is no finger on the sensor"},  // 传感器上没有手指
    {3, "\xC2\xBC\xC8\xEB\xD6\xB8\xCE\xC6\xCD\xBC\xCF\xF3\xCA\xA7\xB0\xDC",
     "Enroll finger print image error"},                                    // 录入指纹图象失败
    {4, "\xD6\xB8\xCE\xC6\xCC\xAB\xB5\xAD", "Too thin fingerprint"},        // 指纹太淡
    {5, "\xD6\xB8\xCE\xC6\xCC\xAB\xBA\xFD", "Too faint fingerprint"},       // 指纹太糊
    {6, "\xD6\xB8\xCE\xC6\xCC\xAB\xC2\xD2", "Too disorderly fingerprint"},  // 指纹太乱
    {7, "\xD6\xB8\xCE\xC6\xCC\xD8\xD5\xF7\xB5\xE3\xCC\xAB\xC9\xD9",
     "Too little fingerprint character point "},                                 // 指纹特征点太少
    {8, "\xD6\xB8\xCE\xC6\xB2\xBB\xC6\xA5\xC5\xE4", "No matching fingerprint"},  // 指纹不匹配
    {9, "\xC3\xBB\xCB\xD1\xCB\xF7\xB5\xBD\xD6\xB8\xCE\xC6", "No fingerprint searched"},  // 没搜索到指纹
    {10, "\xCC\xD8\xD5\xF7\xBA\xCF\xB2\xA2\xCA\xA7\xB0\xDC", "Combine character error"},  // 特征合并失败
    {11, "\xB5\xD8\xD6\xB7\xBA\xC5\xB3\xAC\xB3\xF6\xD6\xB8\xCE\xC6\xBF\xE2\xB7\xB6\xCE\xA7",
     "Address number is out of fingerprint range"},  // 地址号超出指纹库范围
    {12, "\xB4\xD3\xD6\xB8\xCE\xC6\xBF\xE2\xB6\xC1\xC4\xA3\xB0\xE5\xB3\xF6\xB4\xED",
     "Read templet from fingerprint library error"},  // 从指纹库读模板出错
    {13, "\xC9\xCF\xB4\xAB\xCC\xD8\xD5\xF7\xCA\xA7\xB0\xDC", "Upload character failed"},  // 上传特征失败
    {14, "\xC4\xA3\xBF\xE9\xB2\xBB\xC4\xDC\xBD\xD3\xCA\xD5\xBA\xF3\xD0\xF8\xCA\xFD\xBE\xDD\xB0\xFC",
     "Module can't receive succedent package"},  // 模块不能接收后续数据包
    {15, "\xC9\xCF\xB4\xAB\xCD\xBC\xCF\xF3\xCA\xA7\xB0\xDC", "Upload image failed"},     // 上传图象失败
    {16, "\xC9\xBE\xB3\xFD\xC4\xA3\xB0\xE5\xCA\xA7\xB0\xDC", "Delete templet failed "},  // 删除模板失败
    {17, "\xC7\xE5\xBF\xD5\xD6\xB8\xCE\xC6\xBF\xE2\xCA\xA7\xB0\xDC",
     "Clear fingerprint failed"},  // 清空指纹库失败
    {18, "\xB2\xBB\xC4\xDC\xBD\xF8\xC8\xEB\xD0\xDD\xC3\xDF", "Can't go into dormancy"},  // 不能进入休眠
    {19, "\xBF\xDA\xC1\xEE\xB2\xBB\xD5\xFD\xC8\xB7", "Password error"},                  // 口令不正确
    {20, "\xCF\xB5\xCD\xB3\xB8\xB4\xCE\xBB\xCA\xA7\xB0\xDC", "Reset system error"},      // 系统复位失败
    {21, "\xCE\xDE\xD0\xA7\xD6\xB8\xCE\xC6\xCD\xBC\xCF\xF3", "Invalid fingerprint image"},  // 无效指纹图象
    {22, "\xD4\xDA\xCF\xDF\xC9\xFD\xBC\xB6\xCA\xA7\xB0\xDC", "Update online failed"},  // 在线升级失败
    {23, "\xB2\xD0\xC1\xF4\xBB\xF2\xCE\xB4\xD2\xC6\xB6\xAF", "Must move finger!"},     // 残留或未移动
    {24,
     "\xB1\xED\xCA\xBE\xB6\xC1\xD0\xB4"
     "FLASH\xB3\xF6\xB4\xED",
     "Indicate that read or write Flash error"},                          // 表示读写FLASH出错
    {25, "\xCE\xB4\xB6\xA8\xD2\xE5\xB4\xED\xCE\xF3", "Undefined error"},  // 未定义错误
    {26, "\xCE\xDE\xD0\xA7\xBC\xC4\xB4\xE6\xC6\xF7\xBA\xC5", "Invalid register number"},  // 无效寄存器号
    {27, "\xBC\xC4\xB4\xE6\xC6\xF7\xC9\xE8\xB6\xA8\xC4\xDA\xC8\xDD\xB4\xED\xCE\xF3\xBA\xC5",
     "Number of set register content error"},  // 寄存器设定内容错误号
    {28, "\xBC\xC7\xCA\xC2\xB1\xBE\xD2\xB3\xC2\xEB\xD6\xB8\xB6\xA8\xB4\xED\xCE\xF3",
     "Specify notepad page error "},  // 记事本页码指定错误
    {29, "\xB6\xCB\xBF\xDA\xB2\xD9\xD7\xF7\xCA\xA7\xB0\xDC", "Operate port error"},  // 端口操作失败
    {30,
     "\xD7\xD4\xB6\xAF\xD7\xA2\xB2\xE1\xA3\xA8"
     "enroll\xA3\xA9\xCA\xA7\xB0\xDC",
     "Enroll automatically error"},  // 自动注册（enroll）失败
    {31, "\xD6\xB8\xCE\xC6\xBF\xE2\xC2\xFA", "Fingerprint library is full"},  // 指纹库满
    {32, "\xBF\xD5\xB2\xD9\xD7\xF7", nullptr},                                // 空操作
    {240,
     "\xD3\xD0\xBA\xF3\xD0\xF8\xCA\xFD\xBE\xDD\xB0\xFC\xB5\xC4\xD6\xB8\xC1\xEE\xA3\xAC\xD5\xFD\xC8\xB7\xBD"
     "\xD3\xCA\xD5\xBA\xF3\xD3\xC3"
     "0xf0\xD3\xA6\xB4\xF0",
     "Have packet instruction later\xA3\xACmake a response by 0xf0 after receive correctlly"},  // 有后续数据包的指令，正确接收后用0xf0应答
    {241,
     "\xD3\xD0\xBA\xF3\xD0\xF8\xCA\xFD\xBE\xDD\xB0\xFC\xB5\xC4\xD6\xB8\xC1\xEE\xA3\xAC\xC3\xFC\xC1\xEE\xB0"
     "\xFC\xD3\xC3"
     "0xf1\xD3\xA6\xB4\xF0",
     "Have packet instruction later,make a response by 0xf1 "},  // 有后续数据包的指令，命令包用0xf1应答
    {242,
     "\xB1\xED\xCA\xBE\xC9\xD5\xD0\xB4\xC4\xDA\xB2\xBF"
     "FLASH\xCA\xB1\xA3\xAC\xD0\xA3\xD1\xE9\xBA\xCD\xB4\xED\xCE\xF3",
     "Check sum value error when burning internal flash"},  // 表示烧写内部FLASH时，校验和错误
    {243,
     "\xB1\xED\xCA\xBE\xC9\xD5\xD0\xB4\xC4\xDA\xB2\xBF"
     "FLASH\xCA\xB1\xA3\xAC\xB0\xFC\xB1\xEA\xCA\xB6\xB4\xED\xCE\xF3",
     "Packet identifier error when burning internal flash"},  // 表示烧写内部FLASH时，包标识错误
    {244,
     "\xB1\xED\xCA\xBE\xC9\xD5\xD0\xB4\xC4\xDA\xB2\xBF"
     "FLASH\xCA\xB1\xA3\xAC\xB0\xFC\xB3\xA4\xB6\xC8\xB4\xED\xCE\xF3",
     "Packet size error when burning internal flash"},  // 表示烧写内部FLASH时，包长度错误
    {245,
     "\xB1\xED\xCA\xBE\xC9\xD5\xD0\xB4\xC4\xDA\xB2\xBF"
     "FLASH\xCA\xB1\xA3\xAC\xB4\xFA\xC2\xEB\xB3\xA4\xB6\xC8\xCC\xAB\xB3\xA4",
     "Too long code size when burning internal flash"},  // 表示烧写内部FLASH时，代码长度太长
    {246,
     "\xB1\xED\xCA\xBE\xC9\xD5\xD0\xB4\xC4\xDA\xB2\xBF"
     "FLASH\xCA\xB1\xA3\xAC\xC9\xD5\xD0\xB4"
     "FLASH\xCA\xA7\xB0\xDC",
     "Burn flash failed when burning internal flash"},  // 表示烧写内部FLASH时，烧写FLASH失败
}};

constexpr const char* kChineseDefault = "\xCE\xB4\xD6\xAA\xB4\xED\xCE\xF3";  // 未知错误
constexpr const char* kEnglishDefault = "Unknown error";

// One buffer for every call: it holds the last text asked for.
char g_textBuffer[kModuleTextBufferSize];

}  // namespace

const char* ModuleTextFor(std::uint16_t languageId, int code) {
    const bool chinese = languageId == kLanguageChinesePrc;
    const auto entry = std::find_if(kTexts.begin(), kTexts.end(),
                                    [code](const ModuleText& text) { return text.code == code; });
    if (entry == kTexts.end()) return chinese ? kChineseDefault : kEnglishDefault;
    if (chinese) return entry->chinese;
    return entry->english != nullptr ? entry->english : kEnglishDefault;
}

}  // namespace kestrane::module

namespace kestrane {

const char* ModuleErrorText(ScannerPlatform& platform, int code) {
    const char* text = module::ModuleTextFor(platform.SystemDefaultLangId(), code);
    const std::size_t length = std::min(std::strlen(text), sizeof module::g_textBuffer - 1);
    std::memcpy(module::g_textBuffer, text, length);
    module::g_textBuffer[length] = '\0';
    return module::g_textBuffer;
}

}  // namespace kestrane
