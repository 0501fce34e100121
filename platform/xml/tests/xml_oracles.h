// Test helpers shared by the readers of XML text: a stream that hands its
// bytes out a few at a time (so the parser sees text split anywhere) and
// the verdict of xmllint (Debian libxml2-utils) on a text.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "com/com_object.h"
#include "ole/ole.h"

class TrickleStream : public ISequentialStream {
public:
    using KvInterfaceTable = KvInterfaceMap<KvEntry<ISequentialStream>>;

    TrickleStream(std::string bytes, ULONG step) : bytes_(std::move(bytes)), step_(step) {}

    HRESULT Read(void* pv, ULONG cb, ULONG* read) override
    {
        const ULONG n = static_cast<ULONG>(std::min<std::size_t>({cb, step_, bytes_.size() - at_}));
        std::memcpy(pv, bytes_.data() + at_, n);
        at_ += n;
        if (read) *read = n;
        return n < cb ? S_FALSE : S_OK;
    }
    HRESULT Write(const void*, ULONG, ULONG*) override { return STG_E_ACCESSDENIED; }

private:
    std::string bytes_;
    ULONG step_;
    std::size_t at_ = 0;
};

// A new stream over bytes handing out step bytes per read.
inline KvComPtr<ISequentialStream> trickle(const std::string& bytes, ULONG step)
{
    KvComPtr<ISequentialStream> s;
    KvComObject<TrickleStream>::createInstance(kv_iid_of<ISequentialStream>, s.putVoid(), bytes, step);
    return s;
}

inline bool haveXmllint()
{
    return std::system("command -v xmllint >/dev/null 2>&1") == 0;
}

// True when xmllint --noout accepts text as well-formed XML.
inline bool xmllintAccepts(const std::string& text)
{
    char path[] = "/tmp/kv-xmllint-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) return false;
    FILE* f = fdopen(fd, "wb");
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    const int rc = std::system(("xmllint --noout " + std::string(path) + " 2>/dev/null").c_str());
    std::remove(path);
    return rc == 0;
}
