/* A C client of Kestrane.dll: its header alone, and a call through a bound pointer. */
#include "Kestrane.h"

int kestrane_c_client(int(LIVESCAN_CALL* getDesc)(char desc[LIVESCAN_DESC_SIZE]));

int kestrane_c_client(int(LIVESCAN_CALL* getDesc)(char desc[LIVESCAN_DESC_SIZE])) {
    char desc[LIVESCAN_DESC_SIZE] = {0};
    return getDesc == LIVESCAN_GetDesc && getDesc(desc) == LIVESCAN_OK;
}
