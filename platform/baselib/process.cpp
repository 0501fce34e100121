#include "baselib/baselib.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <sys/wait.h>
#include <unistd.h>

namespace {

int gStartOptions = 0;

std::map<int, int>& systemParameters()
{
    static std::map<int, int> p;
    return p;
}

} // namespace

void stexit_(int code)
{
    std::fflush(stdout);
    std::fflush(stderr);
    std::exit(code);
}

int winio_startOptions()
{
    return gStartOptions;
}

void winio_setStartOptions(int options)
{
    gStartOptions = options;
}

int gcsipar(int key, int value, int)
{
    systemParameters()[key] = value;
    return 0;
}

int gcqipar(int key)
{
    auto it = systemParameters().find(key);
    return it == systemParameters().end() ? 0 : it->second;
}

int gcqsys(int query, char* out, int length)
{
    if (query != 6 || !out || length < 6)
        return 1;
    std::memcpy(out, "LINUX", 6);
    return 0;
}

double tcdiff()
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    const double frac =
        std::chrono::duration<double>(now - std::chrono::system_clock::from_time_t(t)).count();
    return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + frac;
}

int gcrun(const char* commandLine, const GcRunOptions*, int mode)
{
    if (!commandLine || !*commandLine)
        return -1;
    std::fflush(stdout);
    const pid_t pid = ::fork();
    if (pid < 0)
        return -1;
    if (pid == 0) {
        ::execl("/bin/sh", "sh", "-c", commandLine, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    if (mode != 3)
        return 0;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string baselib_home()
{
    const char* h = std::getenv("KV_HOME");
    if (h && *h)
        return h;
#ifdef KV_DEFAULT_HOME
    return KV_DEFAULT_HOME;
#else
    return ".";
#endif
}
