// Runs a program with the simulated fingerprint module at the far end of
// pseudo-terminals, so that a Windows program under Wine reaches it through a
// real COM port:
//
//   serial_line_host NAME=BAUD... -- COMMAND ARGS...
//
// For each NAME a pseudo-terminal is made and $LANRIK_SERIAL_DIR/NAME is linked
// to its slave side (the Wine prefix maps COMn to that path). The module reads
// the line settings that the program set on the port from the terminal itself
// and answers only at BAUD with 8 data bits, no parity and two stop bits. The
// exit status is the command's.
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "module_serial_line.h"

namespace {

using kestrane::sim::FingerprintModule;
using kestrane::sim::LineSettings;
using kestrane::sim::ModuleSerialLine;
using kestrane::sim::SimTime;

struct Line {
    int master = -1;
    int slave = -1;
    std::string link;
    std::unique_ptr<ModuleSerialLine> module;
};

SimTime Now() {
    static const auto start = std::chrono::steady_clock::now();
    return static_cast<SimTime>(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start)
            .count());
}

std::uint32_t BaudOf(speed_t speed) {
    static const std::map<speed_t, std::uint32_t> rates = {
        {B1200, 1200},   {B2400, 2400},   {B4800, 4800},     {B9600, 9600},    {B19200, 19200},
        {B38400, 38400}, {B57600, 57600}, {B115200, 115200}, {B230400, 230400}};
    const auto rate = rates.find(speed);
    return rate == rates.end() ? 0 : rate->second;
}

// The line as the program set it on its side of the terminal.
LineSettings SettingsOf(int slave) {
    termios t{};
    LineSettings line{};
    if (tcgetattr(slave, &t) != 0) return line;
    line.baudRate = BaudOf(cfgetospeed(&t));
    switch (t.c_cflag & CSIZE) {
        case CS5:
            line.byteSize = 5;
            break;
        case CS6:
            line.byteSize = 6;
            break;
        case CS7:
            line.byteSize = 7;
            break;
        default:
            line.byteSize = 8;
            break;
    }
    line.parity = (t.c_cflag & PARENB) == 0 ? kestrane::kNoParity : ((t.c_cflag & PARODD) != 0 ? 1 : 2);
    line.stopBits = (t.c_cflag & CSTOPB) != 0 ? kestrane::kTwoStopBits : 0;
    return line;
}

bool OpenLine(Line& line, std::uint32_t baud, const std::shared_ptr<FingerprintModule>& module) {
    line.master = posix_openpt(O_RDWR | O_NOCTTY);
    if (line.master < 0 || grantpt(line.master) != 0 || unlockpt(line.master) != 0) return false;
    const char* name = ptsname(line.master);
    if (name == nullptr) return false;
    // Held open for the whole run, so that the master never sees a hang-up between the program's opens.
    line.slave = open(name, O_RDWR | O_NOCTTY);
    if (line.slave < 0) return false;
    termios t{};
    tcgetattr(line.slave, &t);
    cfmakeraw(&t);
    tcsetattr(line.slave, TCSANOW, &t);
    unlink(line.link.c_str());
    if (symlink(name, line.link.c_str()) != 0) return false;
    fcntl(line.master, F_SETFL, O_NONBLOCK);
    line.module = std::make_unique<ModuleSerialLine>(module, baud);
    return true;
}

void Serve(Line& line) {
    std::uint8_t buffer[256];
    const ssize_t n = read(line.master, buffer, sizeof buffer);
    const LineSettings settings = SettingsOf(line.slave);
    for (ssize_t i = 0; i < n; ++i) line.module->Receive(buffer[i], settings, Now());
    while (auto at = line.module->NextByteAt()) {
        if (*at > Now()) break;
        const std::uint8_t byte = line.module->TakeByte();
        if (write(line.master, &byte, 1) != 1) break;
    }
}

}  // namespace

int main(int argc, char** argv) {
    const char* dir = std::getenv("LANRIK_SERIAL_DIR");
    if (dir == nullptr) {
        std::fprintf(stderr, "serial_line_host: LANRIK_SERIAL_DIR is not set\n");
        return 2;
    }
    auto module = std::make_shared<FingerprintModule>();
    std::vector<Line> lines;
    int at = 1;
    for (; at < argc && std::strcmp(argv[at], "--") != 0; ++at) {
        const std::string spec = argv[at];
        const auto eq = spec.find('=');
        if (eq == std::string::npos) return 2;
        Line& line = lines.emplace_back();
        line.link = std::string(dir) + "/" + spec.substr(0, eq);
        if (!OpenLine(line, static_cast<std::uint32_t>(std::stoul(spec.substr(eq + 1))), module)) {
            std::perror("serial_line_host");
            return 2;
        }
    }
    if (at + 1 >= argc) return 2;

    const pid_t child = fork();
    if (child == 0) {
        for (const Line& line : lines) {
            close(line.master);
            close(line.slave);
        }
        execvp(argv[at + 1], argv + at + 1);
        std::perror("serial_line_host: exec");
        _exit(127);
    }
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        std::vector<pollfd> fds;
        for (const Line& line : lines) fds.push_back({line.master, POLLIN, 0});
        poll(fds.data(), fds.size(), 1);
        for (Line& line : lines) Serve(line);
    }
    for (const Line& line : lines) unlink(line.link.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
