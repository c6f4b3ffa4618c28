#pragma once

// Every text that the test program shows, in one place.
namespace pendrala {

inline constexpr wchar_t kDialogCaption[] = L"Lanrik标准指纹仪测试程序";

inline constexpr wchar_t kNoCaptureLibrary[] = L"找不到Kestrane.dll";
inline constexpr wchar_t kNoMatcherLibrary[] = L"找不到Ordavel.dll";

inline constexpr wchar_t kInitUnbound[] = L"m_init指针为空";
inline constexpr wchar_t kGetCountUnbound[] = L"m_getCount指针为空";
inline constexpr wchar_t kGetMaxWHUnbound[] = L"m_getMaxWH指针为空";
inline constexpr wchar_t kCloseUnbound[] = L"m_close指针为空";
inline constexpr wchar_t kNoSizeEdits[] = L"无法获取edit输入框指针";
inline constexpr wchar_t kSelectChannel[] = L"请选择一个通道";
inline constexpr wchar_t kInitSucceeded[] = L"初始化成功";
inline constexpr wchar_t kCloseSucceeded[] = L"关闭成功";

inline constexpr wchar_t kImageFunctionsUnbound[] = L"获取图像的函数指针为空";
inline constexpr wchar_t kWidthNotPositive[] = L"错误，图像宽度不能小于0";
inline constexpr wchar_t kHeightNotPositive[] = L"错误，图像高度不能小于0";
// An image size whose buffers cannot be held.
inline constexpr wchar_t kImageTooLarge[] = L"错误，图像尺寸过大";
// Followed by the full path of the file that could not be written.
inline constexpr wchar_t kFileWriteFailed[] = L"无法保存文件：";

inline constexpr wchar_t kCompareFunctionsUnbound[] = L"个别对比函数为空指针";
inline constexpr wchar_t kScannerNotInitialised[] = L"需要初始化指纹仪";
inline constexpr wchar_t kExtract1Failed[] = L"提取特征值1失败";
inline constexpr wchar_t kExtract2Failed[] = L"提取特征值2失败";
inline constexpr wchar_t kMatchFailed[] = L"对比失败";

inline constexpr wchar_t kElapsedFormat[] = L"操作耗时：%dms";
inline constexpr wchar_t kElapsedQualityFormat[] = L"操作耗时：%dms，图像质量：%d";
inline constexpr wchar_t kElapsedSimilarityFormat[] = L"操作耗时：%dms，相似度：%f";
inline constexpr wchar_t kNumberFormat[] = L"%d";

// Beside the program: formatted with the buffer set, 1 or 2.
inline constexpr wchar_t kCaptureFileFormat[] = L"\\fp%d.bmp";

}  // namespace pendrala
