// The outside readers of compound files the tests compare with: olefile
// (Debian python3-olefile, run with the system's /usr/bin/python3) and the
// gsf tool (libgsf-bin).
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

// The standard output of a shell command.
inline std::string runCommand(const std::string& command)
{
    std::string out;
    if (FILE* f = popen(command.c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, f))
            out += buffer;
        pclose(f);
    }
    return out;
}

inline bool haveOracles()
{
    return runCommand("/usr/bin/python3 -c 'import olefile; print(1)' 2>/dev/null") == "1\n" &&
           std::system("command -v gsf >/dev/null 2>&1") == 0;
}
