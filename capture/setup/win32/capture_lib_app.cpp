#include "capture_lib_app.h"

// Built when the library is loaded, destroyed when it is unloaded.
CCaptureLibApp theApp;
