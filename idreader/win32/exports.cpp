// Exported functions: argument checks, the call into the core, the result, and no exception
// leaving the library.
#include "../vossik.h"

#include "../core/card_reading.h"
#include "../core/field_accessors.h"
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

using vossik::Field;
using vossik::Reader;

// An accessor export: null checks and the guard around the core's accessor.
template <typename Accessor>
int Named(Accessor accessor, char* out, int* len) {
    if (!out || !len) return 0;
    return Guarded([&] { return accessor(Reader(), out, len); });
}

int FieldGbk(Field field, char* out, int* len) {
    return Named([field](auto& reader, char* o, int* l) { return vossik::GetFieldGbk(reader, field, o, l); },
                 out, len);
}

int FieldBig5(Field field, char* out, int* len) {
    return Named([field](auto& reader, char* o, int* l) { return vossik::GetFieldBig5(reader, field, o, l); },
                 out, len);
}

}  // namespace

extern "C" {

int __stdcall ZEL_InitComm(int port) {
    return Guarded([&] { return vossik::InitComm(Reader(), port); });
}

int __stdcall ZEL_Authenticate() {
    return Guarded([] { return vossik::Authenticate(Reader()); });
}

int __stdcall ZEL_Read_Content(int active) {
    return Guarded([&] { return vossik::ReadContent(Reader(), active); });
}

int __stdcall ZEL_CloseComm() {
    return Guarded([] { return vossik::CloseComm(Reader()); });
}

int __stdcall ZEL_GetSAMID(char* out) {
    if (!out) return 0;
    return Guarded([&] { return vossik::CopySamId(Reader(), out); });
}

int __stdcall ZEL_GetSAMIDBig5(char* out) {
    if (!out) return 0;
    return Guarded([&] { return vossik::CopySamIdBig5(Reader(), out); });
}

int __stdcall GetManuID(int* out) {
    if (!out) return 0;
    return Guarded([&] { return vossik::GetManuId(Reader(), out); });
}

int __stdcall ZEL_Read_FPContent() {
    return Guarded([] { return vossik::ReadFingerprintContent(Reader()); });
}

int __stdcall ZEL_ReadFPMsg(unsigned char* out, unsigned* len) {
    if (!out || !len) return 0;
    return Guarded([&] { return vossik::ReadFingerprintMessage(Reader(), out, len); });
}

int __stdcall GetFPDate(unsigned char* out, int* len) {
    if (!out || !len) return 0;
    return Guarded([&] { return vossik::GetFingerprint(Reader(), out, len); });
}

int __stdcall GetPeopleName(char* out, int* len) { return FieldGbk(vossik::kName, out, len); }
int __stdcall GetPeopleSex(char* out, int* len) { return Named(vossik::GetSexGbk, out, len); }
int __stdcall GetPeopleNation(char* out, int* len) { return Named(vossik::GetNationGbk, out, len); }
int __stdcall GetPeopleBirthday(char* out, int* len) { return FieldGbk(vossik::kBirth, out, len); }
int __stdcall GetPeopleAddress(char* out, int* len) { return FieldGbk(vossik::kAddress, out, len); }
int __stdcall GetPeopleIDCode(char* out, int* len) { return FieldGbk(vossik::kIdNumber, out, len); }
int __stdcall GetDepartment(char* out, int* len) { return FieldGbk(vossik::kAuthority, out, len); }
int __stdcall GetStartDate(char* out, int* len) { return FieldGbk(vossik::kStart, out, len); }
int __stdcall GetEndDate(char* out, int* len) { return FieldGbk(vossik::kEnd, out, len); }
int __stdcall GetPeopleNameBig5(char* out, int* len) { return FieldBig5(vossik::kName, out, len); }
int __stdcall GetPeopleSexBig5(char* out, int* len) { return Named(vossik::GetSexBig5, out, len); }
int __stdcall GetPeopleNationBig5(char* out, int* len) { return Named(vossik::GetNationBig5, out, len); }
int __stdcall GetPeopleBirthdayBig5(char* out, int* len) { return FieldBig5(vossik::kBirth, out, len); }
int __stdcall GetPeopleAddressBig5(char* out, int* len) { return FieldBig5(vossik::kAddress, out, len); }
int __stdcall GetPeopleIDCodeBig5(char* out, int* len) { return FieldBig5(vossik::kIdNumber, out, len); }
int __stdcall GetDepartmentBig5(char* out, int* len) { return FieldBig5(vossik::kAuthority, out, len); }
int __stdcall GetStartDateBig5(char* out, int* len) { return FieldBig5(vossik::kStart, out, len); }
int __stdcall GetEndDateBig5(char* out, int* len) { return FieldBig5(vossik::kEnd, out, len); }
}
