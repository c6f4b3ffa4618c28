/* A C client of Quelmar.dll: its header alone, and a call through a bound pointer. */
#include "Quelmar.h"

int quelmar_c_client(int(QUELMAR_API* sendReport)(int type));

int quelmar_c_client(int(QUELMAR_API* sendReport)(int type)) {
    return sendReport == SendReport && sendReport(QUELMAR_LAST_TYPE) == 1;
}
