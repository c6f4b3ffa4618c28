#pragma once

#include "application.h"

class CPendralaApp : public fw::CApplication {
public:
    BOOL InitInstance() override;
};

extern CPendralaApp theApp;
