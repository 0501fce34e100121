#include "baselib/baselib.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <pwd.h>
#include <string>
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

namespace {

int giveText(const std::string& text, char* out, int length)
{
    if (text.empty() || static_cast<int>(text.size()) >= length)
        return 1;
    std::memcpy(out, text.c_str(), text.size() + 1);
    return 0;
}

int gCharsetKind = 0;

} // namespace

int gcqsys(int query, char* out, int length)
{
    if (!out || length <= 0)
        return 1;
    switch (query) {
    case 6:
        return giveText("LINUX", out, length);
    case 13: {
        const char* data = std::getenv("XDG_DATA_HOME");
        if (data && *data)
            return giveText(data, out, length);
        const char* home = std::getenv("HOME");
        return home && *home ? giveText(std::string(home) + "/.local/share", out, length) : 1;
    }
    case 2: {
        const char* user = std::getenv("USER");
        if (user && *user)
            return giveText(user, out, length);
        const passwd* pw = ::getpwuid(::getuid());
        return pw && pw->pw_name ? giveText(pw->pw_name, out, length) : 1;
    }
    default:
        return 1;
    }
}

int jcset(int kind)
{
    if (kind < 0 || kind > 2)
        return -1;
    gCharsetKind = kind;
    return 0;
}

int jcqset()
{
    return gCharsetKind;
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
