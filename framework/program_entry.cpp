// The entry point of a program on the framework (linked with -municode). A library never links this file:
// its application object is built by the run-time start-up when it is loaded and is never run.
#include "application.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    // The application object was built by the run-time start-up before this runs.
    fw::CApplication* application = fw::CApplication::Current();
    if (application == nullptr) {
        return 1;
    }
    application->InitInstance();
    return 0;
}
