#pragma once

#include <cstdint>

#include "card_record.h"
#include "reader_seam.h"
#include "sam_id.h"

namespace vossik {

// Process-wide state shared by every export; all zero when the library is loaded.
struct ConnectionState {
    int readerPort = 0;
    bool portOpen = false;
    bool cardSelected = false;
    bool contentRead = false;
    bool fingerprintPresent = false;
    SamIdRaw samIdRaw{};
    SamIdText samIdText{};
    uint32_t samSerial = 0;
};

struct ReaderContext {
    ReaderCalls& reader;
    ReaderHost& host;
    ConnectionState state{};
    CardFields card{};
    FingerprintStore fingerprint{};
    PhotoDecoder decodePhoto = nullptr;  // none: every photo goes to the photo library
};

// Ports refused without asking the reader: 17 to 999 and every number above 1016.
bool IsAcceptedPort(int port);

// Opens a reader port (closing one that is still open) and reads the reader's SAM id.
int InitComm(ReaderContext& context, int port);
// Finds and selects a card on the open port.
int Authenticate(ReaderContext& context);
int CloseComm(ReaderContext& context);
// Copies the SAM id text without a terminating zero; 1 while the port is open.
int CopySamId(const ReaderContext& context, char* out);
int GetManuId(const ReaderContext& context, int* out);

}  // namespace vossik
