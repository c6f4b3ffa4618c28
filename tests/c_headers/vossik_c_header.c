/* A C client of Vossik.dll: its header alone, and a call through a bound pointer. */
#include "vossik.h"

int vossik_c_client(int(VOSSIK_API* authenticate)(void));

int vossik_c_client(int(VOSSIK_API* authenticate)(void)) {
    return authenticate == ZEL_Authenticate && authenticate() == 1;
}
