// What the static GCC runtime inside one of our DLLs would keep after FreeLibrary, and its release.
//
// The runtime linked into the DLL (libgcc's unwinder and emulated TLS, libstdc++'s locks and static guards)
// creates the semaphores behind its locks and the TLS index of its thread-local data once per load and never
// releases them; libstdc++ keeps its emergency exception buffer for the life of the process. An integrator
// who loads and frees the DLL around each use would lose a few handles and about 19 KB per cycle and, once a
// TLS index stays behind in each, have none left after about a thousand cycles. The link routes the module's
// calls of the four functions below through this file (ld --wrap on their import pointers), and the DLL's
// entry point releases what is still held once the C runtime has finished its own detach.
#include <windows.h>

#include <atomic>

namespace __gnu_cxx {
// libstdc++: frees the emergency exception buffer.
void __freeres() noexcept;
}  // namespace __gnu_cxx

namespace {

// What this module holds: semaphore handles, and TLS indexes stored as index + 1 so that none is null. The
// runtime makes a handful per load; the slots are zero before any constructor runs.
class HeldObjects {
public:
    void Add(void* object) { Replace(nullptr, object); }
    void Remove(void* object) { Replace(object, nullptr); }
    template <typename Release>
    void ReleaseAll(Release release) {
        for (std::atomic<void*>& slot : m_slots) {
            if (void* object = slot.exchange(nullptr)) release(object);
        }
    }

private:
    void Replace(void* old, void* replacement) {
        for (std::atomic<void*>& slot : m_slots) {
            void* expected = old;
            if (slot.load(std::memory_order_relaxed) == old &&
                slot.compare_exchange_strong(expected, replacement)) {
                return;
            }
        }
    }

    std::atomic<void*> m_slots[64] = {};
};

constinit HeldObjects g_semaphores;
constinit HeldObjects g_tlsIndexes;

void* AsObject(DWORD tlsIndex) { return reinterpret_cast<void*>(static_cast<ULONG_PTR>(tlsIndex) + 1); }
DWORD AsTlsIndex(void* object) { return static_cast<DWORD>(reinterpret_cast<ULONG_PTR>(object) - 1); }

using CreateSemaphoreWFunction = HANDLE(WINAPI*)(LPSECURITY_ATTRIBUTES, LONG, LONG, LPCWSTR);
using CloseHandleFunction = BOOL(WINAPI*)(HANDLE);
using TlsAllocFunction = DWORD(WINAPI*)();
using TlsFreeFunction = BOOL(WINAPI*)(DWORD);

}  // namespace

// The import pointers themselves, which --wrap names __real_...; the module's own calls reach the functions
// below through the __wrap_... pointers.
extern "C" const CreateSemaphoreWFunction g_realCreateSemaphoreW __asm__("___real__imp__CreateSemaphoreW@16");
extern "C" const CloseHandleFunction g_realCloseHandle __asm__("___real__imp__CloseHandle@4");
extern "C" const TlsAllocFunction g_realTlsAlloc __asm__("___real__imp__TlsAlloc@0");
extern "C" const TlsFreeFunction g_realTlsFree __asm__("___real__imp__TlsFree@4");

namespace {

HANDLE WINAPI HeldCreateSemaphoreW(LPSECURITY_ATTRIBUTES attributes, LONG initial, LONG maximum,
                                   LPCWSTR name) {
    const HANDLE semaphore = g_realCreateSemaphoreW(attributes, initial, maximum, name);
    if (semaphore != nullptr) g_semaphores.Add(semaphore);
    return semaphore;
}

BOOL WINAPI HeldCloseHandle(HANDLE handle) {
    g_semaphores.Remove(handle);
    return g_realCloseHandle(handle);
}

DWORD WINAPI HeldTlsAlloc() {
    const DWORD index = g_realTlsAlloc();
    if (index != TLS_OUT_OF_INDEXES) g_tlsIndexes.Add(AsObject(index));
    return index;
}

BOOL WINAPI HeldTlsFree(DWORD index) {
    g_tlsIndexes.Remove(AsObject(index));
    return g_realTlsFree(index);
}

void ReleaseRuntimeLeftovers() {
    g_semaphores.ReleaseAll([](void* semaphore) { g_realCloseHandle(semaphore); });
    g_tlsIndexes.ReleaseAll([](void* index) { g_realTlsFree(AsTlsIndex(index)); });
    __gnu_cxx::__freeres();
}

}  // namespace

extern "C" const CreateSemaphoreWFunction g_heldCreateSemaphoreW __asm__("___wrap__imp__CreateSemaphoreW@16");
extern "C" const CloseHandleFunction g_heldCloseHandle __asm__("___wrap__imp__CloseHandle@4");
extern "C" const TlsAllocFunction g_heldTlsAlloc __asm__("___wrap__imp__TlsAlloc@0");
extern "C" const TlsFreeFunction g_heldTlsFree __asm__("___wrap__imp__TlsFree@4");
const CreateSemaphoreWFunction g_heldCreateSemaphoreW = &HeldCreateSemaphoreW;
const CloseHandleFunction g_heldCloseHandle = &HeldCloseHandle;
const TlsAllocFunction g_heldTlsAlloc = &HeldTlsAlloc;
const TlsFreeFunction g_heldTlsFree = &HeldTlsFree;

// The C runtime's own entry point, which runs DllMain, the static constructors and destructors.
extern "C" BOOL WINAPI DllMainCRTStartup(HANDLE module, DWORD reason, LPVOID reserved);

// The DLL's entry point. At process exit (reserved not null) nothing is released: the process takes it all.
// A failed attach has already run the runtime's detach inside DllMainCRTStartup.
extern "C" BOOL WINAPI LanrikDllEntry(HANDLE module, DWORD reason, LPVOID reserved) {
    const BOOL result = DllMainCRTStartup(module, reason, reserved);
    const bool unloaded = (reason == DLL_PROCESS_DETACH && reserved == nullptr) ||
                          (reason == DLL_PROCESS_ATTACH && result == FALSE);
    if (unloaded) ReleaseRuntimeLeftovers();
    return result;
}
