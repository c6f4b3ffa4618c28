// The library's application object: it makes Kestrane.dll the module that its
// dialog is loaded from and that captions its message boxes.
#pragma once

#include "application.h"

class CCaptureLibApp : public fw::CApplication {};

extern CCaptureLibApp theApp;
