// The module texts as the table gives them (UTF-8 here), turned into GBK by the
// platform's own converter (glibc iconv natively, code page 936 under Windows),
// and the checks that every text of one language is what ModuleErrorText hands out.
#pragma once

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "module_command_set.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>
#endif

namespace kestrane::test {

struct ModuleTextFixture {
    int code;
    const char* chinese;
    const char* english;
};

inline const std::vector<ModuleTextFixture>& ModuleTextFixtures() {
    static const std::vector<ModuleTextFixture> fixtures{
        {-9, "内存分配失败", "Allocate memory error"},
        {-8, "文件大小不合法", "Invalid file size"},
        {-7, "指定文件不存在", "Specified file is not exisit"},
        {-6, "生成指定文件失败", "Create specified file error"},
        {-5, "安全等级无效", "Invalid security level"},
        {-4, "缓冲区号超出范围或flash模板号无效", "Buffer ID outside or Invalid flash templet ID"},
        {-3, "校验和错", "check sum value error"},
        {-2, "接收数据包失败", "Receive package error"},
        {-1, "发送数据包失败", "Send package error"},
        {0, "执行成功", "Execute success"},
        {1, "数据包接收错误", "Receive package error"},
        {2, "传感器上没有手指", "There is no finger on the sensor"},
        {3, "录入指纹图象失败", "Enroll finger print image error"},
        {4, "指纹太淡", "Too thin fingerprint"},
        {5, "指纹太糊", "Too faint fingerprint"},
        {6, "指纹太乱", "Too disorderly fingerprint"},
        {7, "指纹特征点太少", "Too little fingerprint character point "},
        {8, "指纹不匹配", "No matching fingerprint"},
        {9, "没搜索到指纹", "No fingerprint searched"},
        {10, "特征合并失败", "Combine character error"},
        {11, "地址号超出指纹库范围", "Address number is out of fingerprint range"},
        {12, "从指纹库读模板出错", "Read templet from fingerprint library error"},
        {13, "上传特征失败", "Upload character failed"},
        {14, "模块不能接收后续数据包", "Module can't receive succedent package"},
        {15, "上传图象失败", "Upload image failed"},
        {16, "删除模板失败", "Delete templet failed "},
        {17, "清空指纹库失败", "Clear fingerprint failed"},
        {18, "不能进入休眠", "Can't go into dormancy"},
        {19, "口令不正确", "Password error"},
        {20, "系统复位失败", "Reset system error"},
        {21, "无效指纹图象", "Invalid fingerprint image"},
        {22, "在线升级失败", "Update online failed"},
        {23, "残留或未移动", "Must move finger!"},
        {24, "表示读写FLASH出错", "Indicate that read or write Flash error"},
        {25, "未定义错误", "Undefined error"},
        {26, "无效寄存器号", "Invalid register number"},
        {27, "寄存器设定内容错误号", "Number of set register content error"},
        {28, "记事本页码指定错误", "Specify notepad page error "},
        {29, "端口操作失败", "Operate port error"},
        {30, "自动注册（enroll）失败", "Enroll automatically error"},
        {31, "指纹库满", "Fingerprint library is full"},
        {32, "空操作", "Unknown error"},
        {240, "有后续数据包的指令，正确接收后用0xf0应答",
         "Have packet instruction later，make a response by 0xf0 after receive correctlly"},
        {241, "有后续数据包的指令，命令包用0xf1应答",
         "Have packet instruction later,make a response by 0xf1 "},
        {242, "表示烧写内部FLASH时，校验和错误", "Check sum value error when burning internal flash"},
        {243, "表示烧写内部FLASH时，包标识错误", "Packet identifier error when burning internal flash"},
        {244, "表示烧写内部FLASH时，包长度错误", "Packet size error when burning internal flash"},
        {245, "表示烧写内部FLASH时，代码长度太长", "Too long code size when burning internal flash"},
        {246, "表示烧写内部FLASH时，烧写FLASH失败", "Burn flash failed when burning internal flash"},
    };
    return fixtures;
}

inline constexpr const char* kChineseUnknown = "未知错误";
inline constexpr const char* kEnglishUnknown = "Unknown error";

// The GBK bytes of a UTF-8 text; empty when the converter refuses it.
inline std::string Gbk(const std::string& utf8) {
#ifdef _WIN32
    const int wide = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(),
                                         static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring text(static_cast<size_t>(wide), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(), wide);
    BOOL lossy = FALSE;
    const int n = WideCharToMultiByte(936, 0, text.data(), wide, nullptr, 0, nullptr, &lossy);
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(936, 0, text.data(), wide, out.data(), n, nullptr, &lossy);
    return lossy ? std::string() : out;
#else
    iconv_t cd = iconv_open("GBK", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) return {};
    std::string in = utf8;
    std::string out(in.size() * 2 + 4, '\0');
    char* src = in.data();
    size_t srcLeft = in.size();
    char* dst = out.data();
    size_t dstLeft = out.size();
    const size_t done = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    iconv_close(cd);
    if (done == static_cast<size_t>(-1)) return {};
    out.resize(out.size() - dstLeft);
    return out;
#endif
}

// `text` gives ModuleErrorText's result for a code under one language.
template <typename TextOf>
void ExpectModuleTexts(TextOf text, bool chinese) {
    for (const ModuleTextFixture& f : ModuleTextFixtures()) {
        SCOPED_TRACE(f.code);
        const std::string expected = Gbk(chinese ? f.chinese : f.english);
        ASSERT_FALSE(expected.empty());
        EXPECT_LE(expected.size() + 1, 80u) << "fits the shared buffer with its zero";
        EXPECT_EQ(std::string(text(f.code)), expected);
    }
    const std::string unknown = Gbk(chinese ? kChineseUnknown : kEnglishUnknown);
    for (const int code : {-10, 33, 239, 247, 255, 300, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(std::string(text(code)), unknown);
    }
}

}  // namespace kestrane::test
