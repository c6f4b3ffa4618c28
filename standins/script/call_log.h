#pragma once

#include <windows.h>

#include <string>

#include "standin_script.h"

namespace standin {

// The name of the environment variable that holds a stand-in's script.
inline constexpr wchar_t kScriptVariable[] = L"LANRIK_STANDIN_SCRIPT";
inline constexpr char kScriptVariableA[] = "LANRIK_STANDIN_SCRIPT";
// The file beside the stand-in DLLs into which every call is appended, one line each, so that a test
// sees which calls came, in which order and with which arguments.
inline constexpr wchar_t kCallLogName[] = L"standin-calls.txt";

// The script of this process, read once from the environment.
Script& ProcessScript();

// Appends one line to the call log beside the module that holds this code.
void LogCall(const std::string& line);

}  // namespace standin
