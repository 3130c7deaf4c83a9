#include "support/Rigctld.h"

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

sockaddr_in Loopback(uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// A port no one listens on now: the one the system gives a socket bound to port 0.
uint16_t FreePort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = Loopback(0);
    socklen_t length = sizeof address;
    uint16_t port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    close(fd);
    return port;
}

bool Accepts(uint16_t port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in address = Loopback(port);
    const bool connected = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return connected;
}

// Starts the program with its output going to `output` and its errors to `errors` (-1: /dev/null);
// -1 when it cannot start.
pid_t Spawn(const std::vector<std::string>& arguments, int output, int errors = -1) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (output >= 0) {
        posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    }
    if (errors >= 0) {
        posix_spawn_file_actions_adddup2(&actions, errors, STDERR_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    }
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

}  // namespace

Rigctld::Rigctld() {
    const uint16_t port = FreePort();
    if (port == 0 || !log_.open()) return;
    // Its debug trace, time-stamped, says what it did with each command should a test fail.
    pid_ = Spawn({"rigctld", "-m", "1", "-T", "127.0.0.1", "-t", std::to_string(port), "-vvvv", "-Z"}, -1,
                 int(log_.handle()));
    if (pid_ < 0) return;
    const std::string address = "127.0.0.1:" + std::to_string(port);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
            pid_ = -1;  // it ended
            return;
        }
        // Serving once its rig answers a command, not merely once it takes connections: the
        // first client's thread and the rig's opening are behind it then.
        if (Accepts(port) && RunProgram({"rigctl", "-m", "2", "-r", address, "f"}) == "145000000\n") {
            address_ = QString::fromStdString(address);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

QString Rigctld::Log() {
    log_.seek(0);
    return QString::fromUtf8(log_.readAll());
}

Rigctld::~Rigctld() {
    if (pid_ < 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
}

std::string RunProgram(const std::vector<std::string>& arguments) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return {};
    const pid_t pid = Spawn(arguments, pipeEnds[1]);
    close(pipeEnds[1]);
    std::string output;
    char buffer[256];
    for (ssize_t n; pid >= 0 && (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) output.append(buffer, size_t(n));
    close(pipeEnds[0]);
    if (pid >= 0) waitpid(pid, nullptr, 0);
    return output;
}
