#pragma once

// Exports of Vossik.dll: undecorated names, standard calling convention, 1 for success and 0 for
// failure. Text outputs carry no terminating zero (GetPeopleNation excepted) and the length they
// report is the field's width on the card; callers pass zero-filled buffers of at least that
// width plus one byte.

#ifdef _WIN32
#define VOSSIK_API __stdcall
#else
#define VOSSIK_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

int VOSSIK_API ZEL_InitComm(int port);
int VOSSIK_API ZEL_Authenticate(void);
int VOSSIK_API ZEL_Read_Content(int active);
int VOSSIK_API ZEL_CloseComm(void);
int VOSSIK_API GetPeopleName(char* out, int* len);
int VOSSIK_API GetPeopleSex(char* out, int* len);
int VOSSIK_API GetPeopleNation(char* out, int* len);
int VOSSIK_API GetPeopleBirthday(char* out, int* len);
int VOSSIK_API GetPeopleAddress(char* out, int* len);
int VOSSIK_API GetPeopleIDCode(char* out, int* len);
int VOSSIK_API GetDepartment(char* out, int* len);
int VOSSIK_API GetStartDate(char* out, int* len);
int VOSSIK_API GetEndDate(char* out, int* len);
int VOSSIK_API ZEL_GetSAMID(char* out);
int VOSSIK_API GetPeopleNameBig5(char* out, int* len);
int VOSSIK_API GetPeopleSexBig5(char* out, int* len);
int VOSSIK_API GetPeopleNationBig5(char* out, int* len);
int VOSSIK_API GetPeopleBirthdayBig5(char* out, int* len);
int VOSSIK_API GetPeopleAddressBig5(char* out, int* len);
int VOSSIK_API GetPeopleIDCodeBig5(char* out, int* len);
int VOSSIK_API GetDepartmentBig5(char* out, int* len);
int VOSSIK_API GetStartDateBig5(char* out, int* len);
int VOSSIK_API GetEndDateBig5(char* out, int* len);
int VOSSIK_API ZEL_GetSAMIDBig5(char* out);
int VOSSIK_API ZEL_ReadFPMsg(unsigned char* out, unsigned* len);
int VOSSIK_API GetManuID(int* out);
int VOSSIK_API ZEL_Read_FPContent(void);
int VOSSIK_API GetFPDate(unsigned char* out, int* len);

#ifdef __cplusplus
}
#endif
