// Ids of the settings dialog's resource, shared by the resource script, the
// dialog and its tests.
#pragma once

#define IDD_CAPTURE_SETUP 22000
#define IDC_GAMMA_EDIT 22000
