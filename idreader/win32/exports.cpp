// Exported functions: argument checks, the call into the core, the result, and no exception
// leaving the library.
#include "../vossik.h"

#include "library.h"

namespace {

template <typename Call>
int Guarded(Call call) {
    try {
        return call();
    } catch (...) {
        return 0;
    }
}

// Not available in this build of the library.
constexpr int kNotBuilt = 0;

}  // namespace

using vossik::Reader;

extern "C" {

int __stdcall ZEL_InitComm(int port) {
    return Guarded([&] { return vossik::InitComm(Reader(), port); });
}

int __stdcall ZEL_Authenticate() {
    return Guarded([] { return vossik::Authenticate(Reader()); });
}

int __stdcall ZEL_CloseComm() {
    return Guarded([] { return vossik::CloseComm(Reader()); });
}

int __stdcall ZEL_GetSAMID(char* out) {
    if (!out) return 0;
    return Guarded([&] { return vossik::CopySamId(Reader(), out); });
}

int __stdcall GetManuID(int* out) {
    if (!out) return 0;
    return Guarded([&] { return vossik::GetManuId(Reader(), out); });
}

int __stdcall ZEL_Read_Content(int) { return kNotBuilt; }
int __stdcall ZEL_Read_FPContent() { return kNotBuilt; }
int __stdcall ZEL_ReadFPMsg(unsigned char*, unsigned*) { return kNotBuilt; }
int __stdcall GetFPDate(unsigned char*, int*) { return kNotBuilt; }
int __stdcall ZEL_GetSAMIDBig5(char*) { return kNotBuilt; }
int __stdcall GetPeopleName(char*, int*) { return kNotBuilt; }
int __stdcall GetPeopleSex(char*, int*) { return kNotBuilt; }
int __stdcall GetPeopleNation(char*, int*) { return kNotBuilt; }
int __stdcall GetPeopleBirthday(char*, int*) { return kNotBuilt; }
int __stdcall GetPeopleAddress(char*, int*) { return kNotBuilt; }
int __stdcall GetPeopleIDCode(char*, int*) { return kNotBuilt; }
int __stdcall GetDepartment(char*, int*) { return kNotBuilt; }
int __stdcall GetStartDate(char*, int*) { return kNotBuilt; }
int __stdcall GetEndDate(char*, int*) { return kNotBuilt; }
int __stdcall GetPeopleNameBig5(char*, int*) { return kNotBuilt; }
int __stdcall GetPeopleSexBig5(char*, int*) { return kNotBuilt; }
int __stdcall GetPeopleNationBig5(char*, int*) { return kNotBuilt; }
int __stdcall GetPeopleBirthdayBig5(char*, int*) { return kNotBuilt; }
int __stdcall GetPeopleAddressBig5(char*, int*) { return kNotBuilt; }
int __stdcall GetPeopleIDCodeBig5(char*, int*) { return kNotBuilt; }
int __stdcall GetDepartmentBig5(char*, int*) { return kNotBuilt; }
int __stdcall GetStartDateBig5(char*, int*) { return kNotBuilt; }
int __stdcall GetEndDateBig5(char*, int*) { return kNotBuilt; }
}
