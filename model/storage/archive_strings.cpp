#include "model/storage/archive_strings.h"

#include "kernel/base/what.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {
std::size_t allocLimit = 0;
int layoutActive = 0;
short layoutVersion = 0;

struct FreeBlock {
    void operator()(void* p) const { gkstreamFree(p); }
};
} // namespace

yr_save_load& gkstreamWriteString(yr_save_load& s, const std::string& text)
{
    const std::size_t length = std::strlen(text.c_str());
    if (length > kArcMaxString) {
        s.setError(kArcErrWrite);
        return s;
    }
    s << short(length);
    if (length > 0) {
        s.setType(int(length));
        s << text.c_str();
    }
    return s;
}

yr_save_load& gkstreamReadString(yr_save_load& s, std::string& text)
{
    short length = 0;
    s >> length;
    if (length <= 0) {
        text.clear();
        return s;
    }
    std::unique_ptr<char, FreeBlock> buffer(static_cast<char*>(gkstreamAlloc(std::size_t(length) + 1)));
    std::memset(buffer.get(), 0, std::size_t(length) + 1);
    s.setType(length);
    s >> buffer.get();
    text.assign(buffer.get()); // up to the first zero
    return s;
}

void* gkstreamAlloc(std::size_t size)
{
    void* block = (allocLimit != 0 && size > allocLimit) ? nullptr : std::malloc(size ? size : 1);
    if (!block)
        throw archiveDetail::AllocRefused{};
    return block;
}

int gkstreamFree(void* block)
{
    if (!block)
        return 1;
    std::free(block);
    return 0;
}

int gkstreamErrorWord(yr_save_load& stream)
{
    return stream.errorWord();
}

void gkstreamAllocLimit(std::size_t limit)
{
    allocLimit = limit;
}

double archiveLoadScaled(const yr_save_load& stream, double value)
{
    const LoadContext* context = stream.loadContext();
    if (context && std::fabs(1.0 - context->scale) >= Zoda::epsP)
        return value * context->scale;
    return value;
}

int layoutReadActive()
{
    return layoutActive;
}

short layoutReadVersion()
{
    return layoutVersion;
}

void layoutReadSet(int active, short version)
{
    layoutActive = active;
    layoutVersion = version;
}

namespace {
int snapExtraCount(char kind)
{
    switch (kind) {
    case 2: return 6;
    case 3: return 9;
    case 4: return 6;
    default: return 0;
    }
}
} // namespace

yr_save_load& gkstreamWriteSnapGeom(yr_save_load& s, const SnapGeom& g)
{
    s << g.kind;
    s.setType(3);
    s.write_floats_n(g.base);
    if (const int n = snapExtraCount(g.kind)) {
        s.setType(n);
        s.write_floats_n(g.extra);
    }
    return s;
}

yr_save_load& gkstreamReadSnapGeom(yr_save_load& s, SnapGeom& g)
{
    s >> g.kind;
    s.setType(3);
    s.read_floats_n(g.base);
    if (const int n = snapExtraCount(g.kind)) {
        s.setType(n);
        s.read_floats_n(g.extra);
    }
    return s;
}

yr_save_load& gkstreamWriteSnapPairs(yr_save_load& s, const SnapPairs& g)
{
    s << g.word;
    if (const int n = int(g.word & 7) * 2) {
        s.setType(n);
        s.write_floats_n(g.values);
    }
    return s;
}

yr_save_load& gkstreamReadSnapPairs(yr_save_load& s, SnapPairs& g)
{
    s >> g.word;
    const int n = int(g.word & 7) * 2;
    if (n == 14) {
        float dropped[14];
        s.setType(14);
        s.read_floats_n(dropped);
        g.word &= ~7u;
    } else if (n > 0) {
        s.setType(n);
        s.read_floats_n(g.values);
    }
    return s;
}

yr_save_load& gkstreamWriteI(yr_save_load& s, const GroupI& g)
{
    s << g.i;
    return s;
}
yr_save_load& gkstreamReadI(yr_save_load& s, GroupI& g)
{
    s >> g.i;
    return s;
}
yr_save_load& gkstreamWriteIF(yr_save_load& s, const GroupIF& g)
{
    s << g.i << g.f;
    return s;
}
yr_save_load& gkstreamReadIF(yr_save_load& s, GroupIF& g)
{
    s >> g.i >> g.f;
    return s;
}
yr_save_load& gkstreamWriteIF2(yr_save_load& s, const GroupIF2& g)
{
    s << g.i;
    s.setType(2);
    s.write_floats_n(g.f);
    return s;
}
yr_save_load& gkstreamReadIF2(yr_save_load& s, GroupIF2& g)
{
    s >> g.i;
    s.setType(2);
    s.read_floats_n(g.f);
    return s;
}
yr_save_load& gkstreamWriteIFIFI(yr_save_load& s, const GroupIFIFI& g)
{
    s << g.i1 << g.f1 << g.i2 << g.f2 << g.i3;
    return s;
}
yr_save_load& gkstreamReadIFIFI(yr_save_load& s, GroupIFIFI& g)
{
    s >> g.i1 >> g.f1 >> g.i2 >> g.f2 >> g.i3;
    return s;
}
yr_save_load& gkstreamWriteIFI(yr_save_load& s, const GroupIFI& g)
{
    s << g.i1 << g.f << g.i2;
    return s;
}
yr_save_load& gkstreamReadIFI(yr_save_load& s, GroupIFI& g)
{
    s >> g.i1 >> g.f >> g.i2;
    return s;
}
yr_save_load& gkstreamWriteIFFI(yr_save_load& s, const GroupIFFI& g)
{
    s << g.i1 << g.f1 << g.f2 << g.i2;
    return s;
}
yr_save_load& gkstreamReadIFFI(yr_save_load& s, GroupIFFI& g)
{
    s >> g.i1 >> g.f1 >> g.f2 >> g.i2;
    return s;
}

yr_save_load& gkstreamWriteShortPair(yr_save_load& s, std::uint16_t a, std::uint16_t b)
{
    s << a << b;
    return s;
}
