#include "connection.h"

#include <algorithm>
#include <array>

namespace vossik {
namespace {

constexpr unsigned kCardSettleMilliseconds = 200;

using Scratch = std::array<unsigned char, kReaderScratchBytes>;

}  // namespace

bool IsAcceptedPort(int port) {
    if (port >= 17 && port <= 999) return false;
    return port <= 1016;
}

int InitComm(ReaderContext& context, int port) {
    ConnectionState& state = context.state;
    if (state.portOpen) context.reader.ClosePort(state.readerPort);
    state.portOpen = false;
    state.samIdText.fill(0);
    state.samSerial = 0;
    if (!IsAcceptedPort(port)) return 0;
    state.readerPort = port;
    if (context.reader.OpenPort(port) != kReaderOk) return 0;
    state.portOpen = true;
    Scratch samId{};
    if (context.reader.GetSamId(port, samId.data()) != kReaderOk) return 1;
    std::copy_n(samId.begin(), state.samIdRaw.size(), state.samIdRaw.begin());
    state.samIdText = FormatSamId(state.samIdRaw);
    state.samSerial = SamSerialOf(state.samIdRaw);
    return 1;
}

int Authenticate(ReaderContext& context) {
    ConnectionState& state = context.state;
    if (!state.portOpen) return 0;
    state.cardSelected = false;
    Scratch scratch{};
    const int found = context.reader.StartFindIdCard(state.readerPort, scratch.data());
    context.host.Sleep(kCardSettleMilliseconds);
    if (found != kCardFound) return 0;
    scratch.fill(0);
    const int selected = context.reader.SelectIdCard(state.readerPort, scratch.data());
    context.host.Sleep(kCardSettleMilliseconds);
    if (selected != kReaderOk) return 0;
    state.cardSelected = true;
    return 1;
}

int CloseComm(ReaderContext& context) {
    ConnectionState& state = context.state;
    if (!state.portOpen) return 0;
    state.portOpen = false;
    return context.reader.ClosePort(state.readerPort) == kReaderOk ? 1 : 0;
}

int CopySamId(const ReaderContext& context, char* out) {
    const SamIdText& text = context.state.samIdText;
    const auto end = std::find(text.begin(), text.end(), '\0');
    std::copy(text.begin(), end, out);
    return context.state.portOpen ? 1 : 0;
}

int GetManuId(const ReaderContext& context, int* out) {
    if (!context.state.portOpen) {
        *out = 0;
        return 0;
    }
    *out = static_cast<int>(context.state.samSerial);
    return 1;
}

}  // namespace vossik
