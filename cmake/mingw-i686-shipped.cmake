# The shipped files: the win32 thread model. The posix model links winpthreads into each DLL, and
# winpthreads cannot be unloaded: every FreeLibrary would leave its TLS index, a thread record with an event
# and a thread handle, and its locks. The shipped code therefore uses no std::mutex, std::thread or
# thread_local (they do not compile here); what the win32 model's runtime keeps is released on unload
# (runtime/module_teardown.cpp).
set(LANRIK_MINGW_THREAD_MODEL win32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-i686.cmake)
