// The connection to the outside DWG/DXF reader: how many spaces a file has
// before it is opened, and the drawing views made from the viewports of a
// paper layout after the load.
#pragma once

#include "platform/com/unknown.h"
#include "platform/com/bstr.h"

// The reader's file connection (slots after the automation base).
struct ISheetTalkFile : IDispatch {
    virtual HRESULT PaperSpaceCount(int* count) = 0;
    virtual HRESULT HasModelSpace(int* flag) = 0;
    virtual HRESULT HasViewports(int* flag) = 0;
    // Seven values: view centre x, y, view width, height, scale, placement
    // point x, y.
    virtual HRESULT ViewportData(int layout, int viewport, double* cx, double* cy, double* width, double* height,
                                 double* scale, double* px, double* py) = 0;
    virtual HRESULT ViewportCount(int layout, int* count) = 0;

protected:
    ~ISheetTalkFile() = default;
};

struct ISheetTalkLine : IDispatch {
    virtual HRESULT Open(BSTR path, BSTR configuration, ISheetTalkFile** file) = 0;

protected:
    ~ISheetTalkLine() = default;
};

struct ISheetTalkPlugin : IDispatch {
    virtual HRESULT Line(ISheetTalkLine** line) = 0;

protected:
    ~ISheetTalkPlugin() = default;
};
KV_DEFINE_IID(ISheetTalkPlugin, "{367480D3-333B-11D5-95F8-00D0B75315D0}");

// 0 when a connection is kept; 1 when none was started or it was released
// (no configuration file, fewer than two spaces); or the negative HRESULT
// of the first failing call (E_INVALIDARG for a negative count).
int yr_sheettalk_open(const char* path);
int yr_sheettalk_active();
void yr_sheettalk_release();
// Creates one drawing view per viewport of the chosen layout; 0 or a
// negative HRESULT. Values the reader gives that cannot make a view (a
// scale of 0 or less, a non-finite value, a negative count) refuse the
// whole layout with E_INVALIDARG before anything is created.
int yr_sheettalk_import_layouts(const char* name);

// What the layout import needs of the drawing views and the units; tests
// replace entries. No drawing views exist yet: the view creation answers 1.
struct yr_layout_services {
    bool (*unitIsInch)();
    void (*prepareLayout)(const char* name);
    int (*createView)(const double orientation[9], const float window[4], double scale, const double placement[3]);
};
yr_layout_services& yrLayoutServices();
void yrLayoutServicesReset();
