#pragma once

#include <windows.h>

#include <string>

namespace standin {

// Name of the process environment variable in which the stand-ins note their loads and unloads,
// so a test sees in which order a library brought them in and let them go.
inline constexpr char kLoadEventsVariable[] = "LANRIK_STANDIN_EVENTS";

// Appends "+name " on attach or "-name " on detach.
inline void RecordLoadEvent(DWORD reason, const char* name) {
    if (reason != DLL_PROCESS_ATTACH && reason != DLL_PROCESS_DETACH) return;
    char events[2048];
    DWORD length = GetEnvironmentVariableA(kLoadEventsVariable, events, sizeof events);
    if (length >= sizeof events) length = 0;
    std::string updated(events, length);
    updated += reason == DLL_PROCESS_ATTACH ? '+' : '-';
    updated += name;
    updated += ' ';
    SetEnvironmentVariableA(kLoadEventsVariable, updated.c_str());
}

}  // namespace standin
