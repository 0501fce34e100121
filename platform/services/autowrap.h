// autowrap: the outside library that wraps the application's user-interface
// objects for automation. Only the main window is offered; on a headless
// session it has no window handle, and its "GETHWND" method answers an
// error VARIANT. The main window answers "enablemeasure" (1: measure units
// enabled) and "disablemeasure"; every method it is asked for is kept in a
// log that tests read.
#pragma once

#include <string>
#include <vector>

#include "com/service_dictionary.h"
#include "com/unknown.h"
#include "com/variant.h"

// A wrapped user-interface object.
struct IAutowrapObject : IDispatch {
    // Invokes a method by name; the method's answer in *result.
    virtual HRESULT raw_InvokeMethod(BSTR name, VARIANT* result) = 0;

protected:
    ~IAutowrapObject() = default;
};
KV_DEFINE_IID(IAutowrapObject, "{5E0B8A11-2F4C-4E4B-9D59-2B0E8C1A7731}");

class Autowrap {
public:
    explicit Autowrap(IDictionary* dictionary) : dictionary_(dictionary) {}
    // The main window object (one reference).
    HRESULT GetWmain(IAutowrapObject** out);
    // Hands the service dictionary to the user interface.
    HRESULT PutDict(IDictionary* dictionary);
    // Pushes an object for the next method call of the user interface.
    HRESULT PushData(IUnknown* data);
    // Ends the connection with the user interface (the pushed object and
    // the dictionary are let go).
    HRESULT Release();

private:
    IDictionary* dictionary_;
};

// The handle of the main window that "GETHWND" answers; 0 (the default)
// when there is no window, and the method then answers VT_ERROR.
void autowrapSetMainWindowHandle(LONG handle);

// The methods the main window was asked for, in order; the pushed object
// each call found is not recorded.
std::vector<std::string>& autowrapMethodLog();
// The dictionary the user interface holds now (null: none).
IDictionary* autowrapDictionary();
