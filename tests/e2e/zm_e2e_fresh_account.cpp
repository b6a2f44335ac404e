#include "tests/e2e/zm_e2e_fresh_account.h"

#include "tests/zm_time_factor.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace zm_e2e {

namespace {

// Starts Xvfb on display number; its pid.
pid_t launchX(int number)
{
    const pid_t pid = fork();
    if (pid == 0) {
        const std::string name = ":" + std::to_string(number);
        execlp("Xvfb", "Xvfb", name.c_str(), "-screen", "0", "1600x1000x24", "-noreset",
               "-nolisten", "tcp", "-ac", static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

// Whether the server that holds display's lock file is the process pid: Xvfb writes its pid
// there, and a server started beside it may have taken that display instead.
bool holdsDisplay(pid_t pid, const std::string& display)
{
    const std::string path = "/tmp/.X" + display.substr(1) + "-lock";
    FILE* file = std::fopen(path.c_str(), "r");
    long holder = -1;
    const bool read = file && std::fscanf(file, "%ld", &holder) == 1;
    if (file)
        std::fclose(file);
    return read && holder == static_cast<long>(pid);
}

// Whether the server of display takes a connection, waiting while its process lives.
bool takesConnections(pid_t pid, const std::string& display)
{
    const std::string path = "/tmp/.X11-unix/X" + display.substr(1);
    const auto end = std::chrono::steady_clock::now() + zm_test::Scaled(std::chrono::seconds(30));
    while (std::chrono::steady_clock::now() < end && waitpid(pid, nullptr, WNOHANG) == 0) {
        const int sock = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
        const bool connected =
            sock >= 0 && connect(sock, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        if (sock >= 0)
            close(sock);
        if (connected)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// Xvfb on a display of its own that takes connections. The numbers are apart from the low ones
// that servers picking their own number take, and from another run's by the process id; a number
// whose lock file is there is skipped, and a server counts as ours only once its lock file holds
// its process id, since a server started beside it may have taken the number.
pid_t startX(std::string& display)
{
    const int base = 600 + static_cast<int>(getpid() % 50) * 8;
    for (int number = base; number < base + 8; ++number) {
        display = ":" + std::to_string(number);
        if (access(("/tmp/.X" + std::to_string(number) + "-lock").c_str(), F_OK) == 0)
            continue;
        const pid_t pid = launchX(number);
        if (pid > 0 && takesConnections(pid, display) && holdsDisplay(pid, display))
            return pid;
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
    display.clear();
    return -1;
}

void stopX(pid_t pid)
{
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

bool makeDir(const std::string& path, uid_t owner)
{
    return mkdir(path.c_str(), 0700) == 0 && chown(path.c_str(), owner, owner) == 0;
}

void copyFile(const std::string& from, const std::string& to)
{
    FILE* in = fopen(from.c_str(), "rb");
    FILE* out = in ? fopen(to.c_str(), "wb") : nullptr;
    char buffer[65536];
    size_t n = 0;
    while (out && (n = fread(buffer, 1, sizeof buffer, in)) > 0)
        fwrite(buffer, 1, n, out);
    if (out)
        fclose(out);
    if (in)
        fclose(in);
}

void copyOutputs(const std::string& from, const std::string& to)
{
    DIR* dir = opendir(from.c_str());
    while (dirent* entry = dir ? readdir(dir) : nullptr) {
        if (entry->d_name[0] != '.')
            copyFile(from + "/" + entry->d_name, to + "/" + entry->d_name);
    }
    if (dir)
        closedir(dir);
}

// The test again, as a made-up user in a fresh home, with the outputs copied back.
int runAsFreshUser(int argc, char** argv, const std::string& display, const char* outputDir)
{
    char pattern[] = "/tmp/zm_e2e_home.XXXXXX";
    if (!mkdtemp(pattern))
        return 2;
    const std::string home = pattern;
    const uid_t uid = 42000 + getpid() % 10000;
    const std::string run = home + "/run", tmp = home + "/tmp", out = home + "/out";
    if (chown(home.c_str(), uid, uid) != 0 || !makeDir(run, uid) || !makeDir(tmp, uid) ||
        !makeDir(out, uid)) {
        fprintf(stderr, "cannot prepare the fresh home %s\n", home.c_str());
        return 2;
    }
    char self[4096] = {};
    if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0)
        return 2;
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_RUNTIME_DIR", run.c_str(), 1);
        setenv("TMPDIR", tmp.c_str(), 1);
        setenv("DISPLAY", display.c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        setenv(kOutputVariable, out.c_str(), 1);
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                                 "XDG_STATE_HOME", "XAUTHORITY", "USER", "LOGNAME"})
            unsetenv(name);
        if (chdir(home.c_str()) != 0)
            _exit(2);
        const std::string id = std::to_string(uid);
        const std::string reuid = "--reuid=" + id, regid = "--regid=" + id;
        std::vector<char*> args = {
            const_cast<char*>("setpriv"),     const_cast<char*>(reuid.c_str()),
            const_cast<char*>(regid.c_str()), const_cast<char*>("--clear-groups"),
            const_cast<char*>("--"),          self};
        for (int i = 1; i < argc; ++i)
            args.push_back(argv[i]);
        args.push_back(nullptr);
        execvp("setpriv", args.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // The build's e2e folder is there only once a test has written to it.
    mkdir(outputDir, 0755);
    copyOutputs(out, outputDir);
    const std::string remove = "rm -rf '" + home + "'";
    if (system(remove.c_str()) != 0)
        fprintf(stderr, "the fresh home %s stays behind\n", home.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : 3;
}

} // namespace

int RunWhereTheUserMeetsIt(int argc, char** argv, int (*runTest)(int, char**),
                           const char* outputDir)
{
    if (getenv(kOutputVariable))
        return runTest(argc, argv);
    std::string display;
    const pid_t x = startX(display);
    if (display.empty()) {
        fprintf(stderr, "Xvfb did not start (apt xvfb)\n");
        stopX(x);
        return 2;
    }
    int status = 0;
    if (geteuid() == 0) {
        status = runAsFreshUser(argc, argv, display, outputDir);
    } else {
        // Not root: no other user can be made; a fresh home all the same.
        char pattern[] = "/tmp/zm_e2e_home.XXXXXX";
        const std::string home = mkdtemp(pattern) ? pattern : "/tmp";
        setenv("HOME", home.c_str(), 1);
        setenv("DISPLAY", display.c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        setenv(kOutputVariable, outputDir, 1);
        status = runTest(argc, argv);
        if (home != "/tmp" && system(("rm -rf '" + home + "'").c_str()) != 0)
            fprintf(stderr, "the fresh home %s stays behind\n", home.c_str());
    }
    stopX(x);
    return status;
}

} // namespace zm_e2e
