// Helpers shared by the tests of the application core.
#pragma once

#include "core/app/application.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

// A temporary folder, removed at the end of the test.
class TempFolder {
public:
    TempFolder()
    {
        char tmpl[] = "/tmp/kvcoreXXXXXX";
        path_ = ::mkdtemp(tmpl);
    }
    ~TempFolder() { std::filesystem::remove_all(path_); }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// KV_REGISTRY pointed at a temporary folder for the test.
class TempRegistry {
public:
    TempRegistry() { ::setenv("KV_REGISTRY", folder_.path().c_str(), 1); }
    ~TempRegistry() { ::unsetenv("KV_REGISTRY"); }
    const std::string& path() const { return folder_.path(); }

private:
    TempFolder folder_;
};

// A new application object (both construction phases), or null.
inline KvComPtr<IApplication> makeApplication()
{
    CApplication* app = nullptr;
    KvComPtr<IApplication> result;
    if (SUCCEEDED(createApplicationObject(&app)))
        result.attach(static_cast<IApplication*>(app));
    return result;
}
