// kelvapp: the host program of the application core.
//
// It loads libkv_appl.so from its own library folder, obtains the
// initializer through the library's DllGetClassObject and drives the core:
//   kelvapp -regserver | /regserver      registers the core's classes, ends
//   kelvapp -unregserver | /unregserver  removes them, ends
//   kelvapp [arguments]                  creates the application object
//                                        (automated with -Automation or
//                                        -Embedding), runs the start-up and
//                                        the command loop
// The creation, the start-up and the command loop run inside a signal
// frame: SIGSEGV, SIGBUS, SIGILL, SIGFPE and SIGABRT become the Windows
// exception codes and go to the core's exception filter; when the core
// declines, the signal takes its default course.

#include "core/app/kv_initializer.h"
#include "win32/exception_codes.h"

#include <climits>
#include <csetjmp>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <execinfo.h>
#include <string>
#include <strings.h>
#include <unistd.h>

namespace {

using GetClassObjectFn = HRESULT (*)(REFCLSID, REFIID, void**);

constexpr int kStackDepth = 64;

sigjmp_buf gFrame;
volatile sig_atomic_t gSignal = 0;
volatile std::uint32_t gExceptionCode = 0;
void* gStack[kStackDepth];
volatile int gStackEntries = 0;
const int kSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

void onSignal(int signo, siginfo_t* info, void*)
{
    gSignal = signo;
    gExceptionCode = kvExceptionCodeForSignal(signo, info ? info->si_code : 0);
    gStackEntries = ::backtrace(gStack, kStackDepth);
    siglongjmp(gFrame, 1);
}

void installFrame()
{
    static char altStack[1 << 16];
    stack_t ss{};
    ss.ss_sp = altStack;
    ss.ss_size = sizeof altStack;
    ::sigaltstack(&ss, nullptr);
    struct sigaction sa {};
    sa.sa_sigaction = onSignal;
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
    sigemptyset(&sa.sa_mask);
    for (int s : kSignals)
        ::sigaction(s, &sa, nullptr);
}

[[noreturn]] void defaultCourse(int signo)
{
    struct sigaction sa {};
    sa.sa_handler = SIG_DFL;
    sigemptyset(&sa.sa_mask);
    ::sigaction(signo, &sa, nullptr);
    ::raise(signo);
    ::_exit(128 + signo);
}

bool optionIs(const char* arg, const char* name)
{
    return (arg[0] == '-' || arg[0] == '/') && strcasecmp(arg + 1, name) == 0;
}

// The folder of this program.
std::string programFolder()
{
    char exe[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0)
        return ".";
    std::string path(exe, static_cast<std::size_t>(n));
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

void* loadCore()
{
    const std::string folder = programFolder();
    for (const std::string& candidate :
         {folder + "/../lib/libkv_appl.so", folder + "/libkv_appl.so", std::string("libkv_appl.so")}) {
        if (void* h = ::dlopen(candidate.c_str(), RTLD_NOW | RTLD_GLOBAL))
            return h;
    }
    std::fprintf(stderr, "kelvapp: cannot load libkv_appl.so: %s\n", ::dlerror());
    return nullptr;
}

IKvInitializer* obtainInitializer(void* core)
{
    auto getClassObject = reinterpret_cast<GetClassObjectFn>(::dlsym(core, "DllGetClassObject"));
    if (!getClassObject) {
        std::fprintf(stderr, "kelvapp: libkv_appl.so has no DllGetClassObject\n");
        return nullptr;
    }
    IClassFactory* factory = nullptr;
    HRESULT hr = getClassObject(CLSID_KvInitializer, IID_IClassFactory, reinterpret_cast<void**>(&factory));
    IKvInitializer* init = nullptr;
    if (SUCCEEDED(hr)) {
        hr = factory->CreateInstance(nullptr, kv_iid_of<IKvInitializer>, reinterpret_cast<void**>(&init));
        factory->Release();
    }
    if (FAILED(hr) || !init) {
        std::fprintf(stderr, "kelvapp: the initializer could not be created (0x%x)\n", static_cast<unsigned>(hr));
        return nullptr;
    }
    return init;
}

} // namespace

int main(int argc, char** argv)
{
    void* core = loadCore();
    if (!core)
        return 1;
    IKvInitializer* init = obtainInitializer(core);
    if (!init)
        return 1;

    bool automated = false;
    for (int i = 1; i < argc; ++i) {
        if (optionIs(argv[i], "regserver") || optionIs(argv[i], "unregserver")) {
            const bool doRegister = optionIs(argv[i], "regserver");
            const HRESULT hr = init->KvAtldll_register(doRegister ? 1 : 0);
            init->Release();
            if (FAILED(hr)) {
                std::fprintf(stderr, "kelvapp: %s failed (0x%x)\n", doRegister ? "registration" : "unregistration",
                             static_cast<unsigned>(hr));
                return 1;
            }
            return 0;
        }
        if (optionIs(argv[i], "Automation") || optionIs(argv[i], "Embedding"))
            automated = true;
    }

    // Creation of the application object, the start-up and the command loop
    // run inside the signal frame. A signal that the core handles during the
    // command loop leaves the core ready for the next command, and the loop is
    // entered again; during creation or start-up there is nothing to go back
    // to, and the host ends.
    enum Stage { Creating, Starting, Running };
    volatile Stage stage = Creating;
    IUnknown* application = nullptr;
    installFrame();
    for (;;) {
        if (sigsetjmp(gFrame, 1) == 0) {
            if (stage == Creating) {
                const HRESULT hr = init->CreateApplicationObject(automated ? 1 : 0, &application);
                if (FAILED(hr)) {
                    std::fprintf(stderr, "kelvapp: the application object could not be created (0x%x)\n",
                                 static_cast<unsigned>(hr));
                    init->Release();
                    return 1;
                }
                stage = Starting;
            }
            if (stage == Starting) {
                const HRESULT hr = init->KvMainInit(argc, argv);
                if (FAILED(hr)) {
                    std::fprintf(stderr, "kelvapp: the start-up of the core stopped early (0x%x)\n",
                                 static_cast<unsigned>(hr));
                    return 1;
                }
                stage = Running;
            }
            init->KvMainCommandLoop(); // does not return
        }
        // A signal left the frame: the core decides whether it handles it.
        const int signo = gSignal;
        const std::uint32_t code = gExceptionCode;
        if (init->KvExceptionFilter(code) != 1)
            defaultCourse(signo);
        init->KvExceptionCleanupOrExit(static_cast<LONG>(code), 0, gStack, gStackEntries);
        if (stage != Running)
            return 1;
        // the clean-up returned: the core is ready for the next command
    }
}
