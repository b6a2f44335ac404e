#pragma once

// What someone with write access to a folder plants at a name the program picks itself there,
// for the tables of the tests of every reader and writer that opens such a name: a symbolic link
// to a file elsewhere, a link to a name that does not exist, a pipe, a folder, a file longer than
// any real one. Damage() says what the program did through the planted thing: changed the file a
// link names, created a file through a link, wrote into the pipe.
//
// The test holds the pipe open for reading, so a writer's open does not wait and what it writes
// is seen; a reader's open waits for a writer, as it would at the pipe an attacker planted, and
// is let go by Release(), which opens and closes a writer (PipeWatch does that after a bound for
// work that runs on the test's own thread). CloseReader() leaves the pipe as an attacker would,
// without a reader, where a writer's open waits; Release() then lets it go by reading again.
//
// Thread: the test's. Plain C++ and POSIX, so every test can include it.

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zm_planted {

enum class Kind
{
    LinkToFile,
    LinkToNothing,
    Pipe,
    Folder,
    Oversized,
};

inline const char* Name(Kind kind)
{
    switch (kind) {
    case Kind::LinkToFile:
        return "a link to a file elsewhere";
    case Kind::LinkToNothing:
        return "a link to a name that does not exist";
    case Kind::Pipe:
        return "a pipe";
    case Kind::Folder:
        return "a folder";
    case Kind::Oversized:
        return "a file longer than any real one";
    }
    return "?";
}

inline constexpr char kElsewhereText[] = "the file elsewhere\n";

class Planted
{
public:
    // Plants kind at path; the file a link names lies in elsewhereFolder. An oversized file is
    // oversizedBytes long (sparse, so it costs no disk).
    Planted(Kind kind, std::string path, const std::string& elsewhereFolder,
            long long oversizedBytes = 0)
        : m_Kind(kind), m_sPath(std::move(path)), m_sElsewhere(elsewhereFolder + "/elsewhere")
    {
        ::unlink(m_sPath.c_str());
        ::rmdir(m_sPath.c_str());
        ::unlink(m_sElsewhere.c_str());
        switch (kind) {
        case Kind::LinkToFile:
            std::ofstream(m_sElsewhere) << kElsewhereText;
            m_bMade = ::symlink(m_sElsewhere.c_str(), m_sPath.c_str()) == 0;
            break;
        case Kind::LinkToNothing:
            m_bMade = ::symlink(m_sElsewhere.c_str(), m_sPath.c_str()) == 0;
            break;
        case Kind::Pipe:
            m_bMade = ::mkfifo(m_sPath.c_str(), 0600) == 0 &&
                      (m_iPipe = ::open(m_sPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)) >= 0;
            break;
        case Kind::Folder:
            m_bMade = ::mkdir(m_sPath.c_str(), 0700) == 0;
            break;
        case Kind::Oversized: {
            const int fd = ::open(m_sPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            m_bMade = fd >= 0 && ::ftruncate(fd, oversizedBytes) == 0;
            if (fd >= 0)
                ::close(fd);
            break;
        }
        }
    }
    ~Planted()
    {
        Release();
        if (m_iPipe >= 0)
            ::close(m_iPipe);
    }
    Planted(const Planted&) = delete;
    Planted& operator=(const Planted&) = delete;

    bool Made() const { return m_bMade; }
    // The test's reader of the pipe goes: the pipe is left as an attacker would leave it, where a
    // writer's blocking open waits.
    void CloseReader()
    {
        if (m_iPipe >= 0)
            ::close(m_iPipe);
        m_iPipe = -1;
    }
    const std::string& Path() const { return m_sPath; }

    // Lets a program waiting to open the pipe go: a writer has the test's reader back, and a
    // reader meets a writer that comes and goes, and then the end of the pipe's data.
    void Release()
    {
        if (m_Kind != Kind::Pipe)
            return;
        if (m_iPipe < 0)
            m_iPipe = ::open(m_sPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        const int writer = ::open(m_sPath.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (writer >= 0)
            ::close(writer);
    }

    // What the program did through the planted thing; empty when nothing.
    std::string Damage() const
    {
        struct stat info;
        switch (m_Kind) {
        case Kind::LinkToFile: {
            std::ostringstream text;
            text << std::ifstream(m_sElsewhere).rdbuf();
            return text.str() == kElsewhereText ? "" : "the file the link names was changed";
        }
        case Kind::LinkToNothing:
            return ::lstat(m_sElsewhere.c_str(), &info) == 0 ? "a file was created through the link"
                                                             : "";
        case Kind::Pipe: {
            char byte;
            return m_iPipe >= 0 && ::read(m_iPipe, &byte, 1) == 1 ? "the pipe was written" : "";
        }
        case Kind::Folder:
            return ::lstat(m_sPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode)
                       ? ""
                       : "the folder was removed";
        case Kind::Oversized:
            return "";
        }
        return "";
    }

private:
    Kind m_Kind;
    std::string m_sPath;
    std::string m_sElsewhere;
    int m_iPipe = -1;
    bool m_bMade = false;
};

// Lets go, after bound, a reader that waits on the pipe of planted while the test's own thread
// works: Waited() then says so. The refusal it checks comes at once; the bound only ends a wait.
class PipeWatch
{
public:
    explicit PipeWatch(Planted& planted, std::chrono::seconds bound = std::chrono::seconds(30))
        : m_Thread([this, &planted, bound] {
              std::unique_lock<std::mutex> lock(m_Mutex);
              if (!m_Done.wait_for(lock, bound, [this] { return m_bStopped; })) {
                  m_bWaited = true;
                  planted.Release();
              }
          })
    {
    }
    ~PipeWatch() { Waited(); }
    PipeWatch(const PipeWatch&) = delete;
    PipeWatch& operator=(const PipeWatch&) = delete;

    // Ends the watch; whether the work had to be let go.
    bool Waited()
    {
        {
            const std::lock_guard<std::mutex> lock(m_Mutex);
            m_bStopped = true;
        }
        m_Done.notify_all();
        if (m_Thread.joinable())
            m_Thread.join();
        return m_bWaited;
    }

private:
    std::mutex m_Mutex;
    std::condition_variable m_Done;
    bool m_bStopped = false;
    bool m_bWaited = false;
    std::thread m_Thread;
};

} // namespace zm_planted
