#pragma once

// Resource and control ids of the test program; the test driver reads them too.
#define IDC_STATIC (-1)
#define IDR_MANIFEST 1
#define IDD_PENDRALA_DIALOG 102
#define IDI_PENDRALA 128

#define IDC_INIT 1000
#define IDC_IMAGE_SIZE 1001
#define IDC_CAPTURE1 1002
#define IDC_CLOSE 1003
#define IDC_WIDTH_EDIT 1004
#define IDC_HEIGHT_EDIT 1005
#define IDC_CLEAR_DATA 1006
#define IDC_PICTURE1 1007
#define IDC_CHANNEL_LIST 1008
#define IDC_CHANNEL_COUNT 1009
#define IDC_PICTURE2 1010
#define IDC_RESULT_LINE 1011
#define IDC_CAPTURE2 1012
#define IDC_COMPARE 1013
