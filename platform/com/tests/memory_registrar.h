// A registrar for tests: keeps what a module writes in memory.
#pragma once

#include "com/com_module.h"

#include <map>
#include <string>

// Records the registry the module writes, as "path|name" -> value.
class MemoryRegistrar : public KvRegistrar {
public:
    std::map<std::string, std::string> values;
    HRESULT createKey(const std::string& path) override
    {
        values[path + "|<key>"] = "";
        return S_OK;
    }
    HRESULT setValue(const std::string& path, const char* name, const std::string& value) override
    {
        values[path + "|" + (name ? name : "")] = value;
        return S_OK;
    }
    HRESULT deleteTree(const std::string& path) override
    {
        for (auto it = values.begin(); it != values.end();) {
            const std::string& k = it->first;
            if (k.compare(0, path.size(), path) == 0 && (k[path.size()] == '|' || k[path.size()] == '\\'))
                it = values.erase(it);
            else
                ++it;
        }
        return S_OK;
    }
};
