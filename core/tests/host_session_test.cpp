// Sessions of the real host program, run as a process with its own
// installation tree and registry folder.

#include "baselib/baselib.h"
#include "test_support.h"
#include "platform/com/bstr.h"
#include "platform/ole/ole_file.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string hostProgram()
{
    char exe[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    std::string path(exe, n > 0 ? static_cast<std::size_t>(n) : 0);
    return path.substr(0, path.rfind('/')) + "/kelvapp";
}

struct Result {
    int exitCode = -1;
    std::string out;
    std::string err;
};

class HostSession : public ::testing::Test {
protected:
    void SetUp() override
    {
        namespace fs = std::filesystem;
        home_ = folder_.path() + "/home";
        registry_ = folder_.path() + "/registry";
        fs::create_directories(home_ + "/lfiles");
        // The user's folder chain exists already, as at any later start.
        data_ = folder_.path() + "/data";
        fs::create_directories(data_ + "/Ostrand/Kelvora/2005.2");
        for (const char* f : {"yr.msg", "kelvapp.msg", "yr.crt"})
            fs::copy_file(baselib_home() + "/lfiles/" + f, home_ + "/lfiles/" + f);
        std::ofstream(home_ + "/lfiles/yr.crt", std::ios::app) << "NOHANDLER 0x3 1 0\n";
        fs::create_directories(home_ + "/bin");
        fs::copy_file(baselib_home() + "/bin/yr_ini.prb", home_ + "/bin/yr_ini.prb");
    }

    // Runs the host with the arguments and standard input (a file, or a
    // pipe when piped is set); extra holds further environment assignments
    // ("NAME=value ...").
    Result run(const std::string& args, const std::string& input, const std::string& extra = "",
               bool piped = false)
    {
        const std::string in = folder_.path() + "/stdin", out = folder_.path() + "/stdout",
                          err = folder_.path() + "/stderr";
        std::ofstream(in, std::ios::binary) << input;
        const std::string host = "env KV_HOME='" + home_ + "' KV_REGISTRY='" + registry_ + "' XDG_DATA_HOME='" +
                                 data_ + "' " + extra + " '" +
                                 hostProgram() + "' " + args;
        const std::string command = piped ? "cat '" + in + "' | " + host + " >'" + out + "' 2>'" + err + "'"
                                          : host + " <'" + in + "' >'" + out + "' 2>'" + err + "'";
        const int status = std::system(command.c_str());
        Result r;
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        r.out = readFile(out);
        r.err = readFile(err);
        return r;
    }

    std::string registryFile(const char* root) { return readFile(registry_ + "/" + root); }

    TempFolder folder_;
    std::string home_;
    std::string registry_;
    std::string data_;
};

// The trace lines of the connections and disconnections, in order.
std::vector<std::string> connectionTrace(const std::string& err)
{
    std::vector<std::string> lines;
    std::istringstream in(err);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("kv-trace: ", 0) != 0)
            continue;
        if (line.find(" Connect ") != std::string::npos || line.find(" OnConnection ") != std::string::npos ||
            line.find(" Disconnect ") != std::string::npos || line.find(" OnDisconnection ") != std::string::npos)
            lines.push_back(line.substr(10));
    }
    return lines;
}

// A plain session on the installed tree, as scripts/run.sh starts it, says
// nothing on standard error: every service the start-up asks for is there,
// and the closing sequence reports nothing either (a sanitizer report would
// show here too).
TEST_F(HostSession, APlainSessionPrintsNothingOnStandardError)
{
    home_ = baselib_home();
    for (const char* input : {"STOP YES\n", ""}) {
        const Result r = run("", input, "", true);
        EXPECT_EQ(r.exitCode, 0) << input;
        EXPECT_EQ(r.err, "") << input;
    }
}

// A bad command line ends the session at once with a failure status.
TEST_F(HostSession, BadArgumentsEndTheSessionWithAFailure)
{
    const struct {
        const char* args;
        const char* text;
    } cases[] = {
        {"-urkey k n", "Error in argument: [-urkey] !\a\n"},
        {"x.txt", "Unrecognized argument: [x.txt] !\a\n"},
        {"a.j5 b.j5", "Only one filename admitted in command line (b.j5) !\a\n"},
    };
    for (const auto& c : cases) {
        const Result r = run(c.args, "STOP YES\n", "KV_FATAL_WAIT=0");
        EXPECT_NE(r.exitCode, 0) << c.args;
        EXPECT_NE(r.out.find(c.text), std::string::npos) << c.args << ": " << r.out;
        EXPECT_EQ(r.out.find("STOP"), std::string::npos) << c.args; // no command was read
    }
}

// The first start of a user on an installation with machine defaults copies
// them into the user's key and records the build.
TEST_F(HostSession, AFirstStartCopiesTheMachineDefaults)
{
    std::filesystem::create_directories(home_ + "/files");
    std::filesystem::copy_file(baselib_home() + "/files/machine_defaults.reg", home_ + "/files/machine_defaults.reg");
    const Result r = run("", "STOP YES\n");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const std::string user = registryFile("HKCU.reg");
    EXPECT_NE(user.find("key \"Software\\\\Ostrand\\\\Kelvora\\\\2005.2\\\\Options\""), std::string::npos) << user;
    EXPECT_NE(user.find("val \"Build\" sz \"32\""), std::string::npos) << user;
    EXPECT_EQ(user.find("__loc"), std::string::npos) << user;
    EXPECT_NE(registryFile("HKLM.reg").find("Display__loc"), std::string::npos);
}

TEST_F(HostSession, StopYesRunsTheClosingSequenceInOrder)
{
    const Result r = run("", "STOP YES\n", "KV_STANDIN_TRACE=1", true);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "");
    const std::vector<std::string> expected = {
        // start-up
        "StyleManager.StyleManagerAddIn OnConnection 1",
        "CM.ConfigMgr OnConnection 1",
        "CommandService.CommandManager Connect 1",
        "UserCommandFactory OnConnection 0",
        "KVSelectionService Connect 1",
        "Panelhub Connect 1",
        "Pinhub Connect 1",
        "InputCoord.AddIn OnConnection 0",
        "InputValidator.ServicePlugin Connect 1",
        "TempVariableService.ServicePlugin Connect 1",
        "ExpressionEditorService.ServicePlugin Connect 1",
        // shut-down
        "ExpressionEditorService.ServicePlugin Disconnect 0",
        "TempVariableService.ServicePlugin Disconnect 0",
        "InputValidator.ServicePlugin Disconnect 0",
        "KVSelectionService Disconnect 0",
        "CommandService.CommandManager Disconnect 0",
        "UserCommandFactory OnDisconnection 0",
        "Panelhub Disconnect 0",
        "Pinhub Disconnect 0",
        "InputCoord.AddIn OnDisconnection 0",
        "StyleManager.StyleManagerAddIn OnDisconnection 0",
        "CM.ConfigMgr OnDisconnection 0",
    };
    EXPECT_EQ(connectionTrace(r.err), expected) << r.err;
    // the event manager's two layers are made in construction order
    const auto helper = r.err.find("kv-trace: Kmem.Helper create");
    const auto low = r.err.find("kv-trace: Kem.EventManager create");
    const auto init = r.err.find("kv-trace: Kmem.Helper Init");
    ASSERT_NE(helper, std::string::npos);
    EXPECT_LT(helper, low);
    EXPECT_LT(low, init);
}

// The trace lines of the measure-unit server and of the user interface's
// wrapper, in order.
std::vector<std::string> measureUnitTrace(const std::string& err)
{
    std::vector<std::string> lines;
    std::istringstream in(err);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("kv-trace: MeasureUnit.", 0) == 0 || line.rfind("kv-trace: autowrap ", 0) == 0)
            lines.push_back(line.substr(10));
    return lines;
}

TEST_F(HostSession, TheMeasureUnitServerLivesFromConstructionToTearDown)
{
    const std::vector<std::string> created = {
        "MeasureUnit.MeasureUnitManager create",
        "MeasureUnit.MeasureUnitManager advise Q8MeasureUnit.Linear",
        "MeasureUnit.MeasureUnitManager advise Q8MeasureUnit.Area",
        "MeasureUnit.MeasureUnitManager advise Q8MeasureUnit.Volume",
        "MeasureUnit.MeasureUnitManager advise Q8MeasureUnit.Mass",
    };
    const std::vector<std::string> ended = {
        "autowrap PutDict",
        "autowrap Release",
        "MeasureUnit.MeasureUnitManager unadvise Q8MeasureUnit.Linear",
        "MeasureUnit.MeasureUnitManager unadvise Q8MeasureUnit.Area",
        "MeasureUnit.MeasureUnitManager unadvise Q8MeasureUnit.Volume",
        "MeasureUnit.MeasureUnitManager unadvise Q8MeasureUnit.Mass",
        "MeasureUnit.MeasureUnitManager release",
    };
    std::vector<std::string> expected = created;
    expected.insert(expected.end(), ended.begin(), ended.end());
    const Result r = run("", "STOP YES\n", "KV_STANDIN_TRACE=1", true);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(measureUnitTrace(r.err), expected) << r.err;

    // Settings saved by an earlier session are loaded at start.
    const std::string user = folder_.path() + "/user";
    std::filesystem::create_directories(user);
    KvComPtr<IStorage> file;
    KvComPtr<IStream> stream;
    ASSERT_EQ(oleCreateMemoryStorage(file.put()), S_OK);
    ASSERT_EQ(file->CreateStream(u"MeasureUnit", 0x1012, 0, 0, stream.put()), S_OK);
    const std::string settings = "Q8MeasureUnit.Mass\tQ8MeasureUnit.Pound\tQ8MeasureUnit.Gram\t1\n";
    ASSERT_EQ(stream->Write(settings.data(), ULONG(settings.size()), nullptr), S_OK);
    ASSERT_EQ(oleSaveStorageFile(file.get(), kvUtf8ToUtf16(user + "/MeasureUnit.par").c_str()), S_OK);
    const Result loaded = run("-dru '" + user + "'", "STOP YES\n", "KV_STANDIN_TRACE=1", true);
    EXPECT_EQ(loaded.exitCode, 0) << loaded.err;
    expected = created;
    expected.push_back("MeasureUnit.MeasureUnitManager load");
    expected.insert(expected.end(), ended.begin(), ended.end());
    EXPECT_EQ(measureUnitTrace(loaded.err), expected) << loaded.err;
}

TEST_F(HostSession, CommandWithoutHandlerAndTheSessionGoesOn)
{
    const Result r = run("", "NOHANDLER\nSTOP YES\n");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "\aComando non attivo: [NOHANDLER]\n");
}

TEST_F(HostSession, EndOfInputEndsTheSessionThroughQuit)
{
    for (const char* args : {"", "-Automation", "/automation"}) {
        const Result r = run(args, "", "KV_STANDIN_TRACE=1");
        EXPECT_EQ(r.exitCode, 0) << args << r.err;
        EXPECT_NE(r.err.find("kv-trace: CM.ConfigMgr OnDisconnection 0"), std::string::npos) << args;
    }
}

TEST_F(HostSession, FatalStartupFailuresEndTheProcess)
{
    const struct {
        const char* missing;
        std::vector<std::string> boxes;
        const char* notReached;
    } cases[] = {
        {"Kmem.Helper",
         {"[Kelvora] KV Failure: Middle Layer Event Manager Instantiation.\nError Code:  0x80040154.\n",
          "[Kelvora] KV Failure: Event Manager Initialization.\nError Code:  0x80040154.\n"},
         "Kem.EventManager create"},
        {"Kem.EventManager",
         {"[Kelvora] KV Failure: Low Layer Event Manager Instantiation.\nError Code:  0x80040154.\n",
          "[Kelvora] KV Failure: Event Manager Initialization.\nError Code:  0x80040154.\n"},
         "Kmem.Helper Init"},
        {"Scripting.Dictionary",
         {"[Kelvora] KV Failure: Scripting.Dictionary Initialization.\nError Code:  0x80040154.\n"},
         "Kmem.Helper create"},
        {"{E733504E-DDCE-11D5-965E-00D0B7291B16}",
         {"[Kelvora] KV Failure: User Command Factory Registration Initialization.\nError Code:  0x80040154.\n"},
         "KVSelectionService Connect"},
        {"Panelhub",
         {"[Kelvora] KV Failure: GUI Service Registration Initialization.\nError Code:  0x80004005.\n"},
         "Pinhub Connect"},
        {"MeasureUnit.MeasureUnitManager", {}, "CM.ConfigMgr"},
    };
    for (const auto& c : cases) {
        const Result r = run("", "STOP YES\n", std::string("KV_STANDIN_TRACE=1 KV_STANDIN_MISSING=") + c.missing);
        EXPECT_NE(r.exitCode, 0) << c.missing;
        for (const auto& box : c.boxes)
            EXPECT_NE(r.err.find(box), std::string::npos) << c.missing << "\n" << r.err;
        EXPECT_EQ(r.err.find(c.notReached), std::string::npos) << c.missing;
        EXPECT_EQ(r.out, "") << c.missing;
    }
}

TEST_F(HostSession, AMissingInputCoordinatesToolIsOnlyReported)
{
    const Result r = run("", "NOHANDLER\nSTOP YES\n",
                         "KV_STANDIN_TRACE=1 KV_STANDIN_MISSING={C619A8AA-E3E1-11D5-BF80-00D0B752658B}");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("[Kelvora] KV Failure: Input Coord Tool Initialization. It will not be possible to "
                         "activate the Input Coordinates Tool\nError Code:  0x80040154.\n"),
              std::string::npos)
        << r.err;
    // the services after it are connected and the session runs
    EXPECT_NE(r.err.find("kv-trace: ExpressionEditorService.ServicePlugin Connect 1"), std::string::npos);
    EXPECT_EQ(r.out, "\aComando non attivo: [NOHANDLER]\n");
}

// A signal inside the command loop goes through the host's frame to the
// core's exception filter; with the error handler off the filter declines,
// so the signal takes its default course: the process ends by that signal,
// not with a success code.
TEST_F(HostSession, ASignalTheCoreDeclinesEndsTheProcessByThatSignal)
{
    const std::string out = folder_.path() + "/stdout", err = folder_.path() + "/stderr";
    int input[2];
    ASSERT_EQ(::pipe(input), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::dup2(input[0], 0);
        ::close(input[0]);
        ::close(input[1]);
        const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(o, 1);
        ::dup2(e, 2);
        ::setenv("KV_HOME", home_.c_str(), 1);
        ::setenv("KV_REGISTRY", registry_.c_str(), 1);
        const std::string program = hostProgram();
        ::execl(program.c_str(), program.c_str(), "-errhandler", "OFF", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(input[0]);
    // once the session has answered a command, it waits in the command loop
    const char command[] = "NOHANDLER\n";
    ASSERT_EQ(::write(input[1], command, sizeof command - 1), static_cast<ssize_t>(sizeof command - 1));
    bool waiting = false;
    for (int i = 0; i < 600 && !waiting; ++i) {
        waiting = readFile(out).find("Comando non attivo") != std::string::npos;
        if (!waiting)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_TRUE(waiting) << readFile(err);
    ::kill(pid, SIGSEGV);
    ::close(input[1]); // a session that went on would now quit with 0
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << status << readFile(err);
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);
}

// A fault inside a command of a visible, interactive session: the report is
// written under the user folder, the add-ins are disconnected and the
// process ends with a failure after the save question (default: no).
TEST_F(HostSession, AFaultInACommandWritesTheReportAndEnds)
{
    namespace fs = std::filesystem;
    const std::string user = folder_.path() + "/user";
    fs::create_directories(user);
    const Result r = run("-test -dru '" + user + "'", "TEST.FAULT\nSTOP YES\n", "KV_STANDIN_TRACE=1");
    EXPECT_EQ(r.exitCode, 1) << r.err;
    std::vector<fs::path> reports;
    if (fs::exists(user + "/Tracebacks"))
        for (const auto& e : fs::directory_iterator(user + "/Tracebacks"))
            reports.push_back(e.path());
    ASSERT_EQ(reports.size(), 1u) << r.out << r.err;
    const std::string name = reports[0].filename().string();
    EXPECT_EQ(name.size(), std::string("kvTrace2612180227.log").size()) << name;
    EXPECT_EQ(name.rfind("kvTrace", 0), 0u);
    const std::string report = readFile(reports[0].string());
    EXPECT_EQ(report.rfind("Build: ", 0), 0u) << report;
    EXPECT_NE(report.find("\nInternal Error: (Access violation)\n"), std::string::npos) << report;
    EXPECT_NE(report.find("\nCurrent command: TEST.FAULT"), std::string::npos) << report;
    // the stack resolves exported symbols, demangled
    EXPECT_NE(report.find("( applRunUnderRecoveryPoint(int (*)()) + 0x"), std::string::npos) << report;
    // the save question was asked (answered no), the services were shut down
    EXPECT_NE(r.err.find("[Kelvora] Internal error: the command was interrupted  ((Access violation))"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("kv-trace: CM.ConfigMgr OnDisconnection 0"), std::string::npos) << r.err;

    // with the handler off, or an automated session, the signal ends it
    for (const char* args : {"-test -errhandler OFF", "-test -Automation"}) {
        const Result d = run(std::string(args) + " -dru '" + user + "'", "TEST.FAULT\nSTOP YES\n");
        EXPECT_EQ(d.exitCode, 128 + SIGSEGV) << args << d.err;
    }
    size_t count = 0;
    for (const auto& e : fs::directory_iterator(user + "/Tracebacks"))
        count += e.is_regular_file() ? 1 : 0;
    EXPECT_EQ(count, 1u);
}

TEST_F(HostSession, RegistrationIsRepeatableAndReversible)
{
    ASSERT_EQ(run("-regserver", "").exitCode, 0);
    const std::string first = registryFile("HKCR.reg");
    ASSERT_EQ(run("/RegServer", "").exitCode, 0);
    EXPECT_EQ(registryFile("HKCR.reg"), first);

    const std::string program = hostProgram();
    for (const std::string& line : {
             std::string("key \"Kv_appl.Application\\\\CLSID\"\nval \"\" sz \"{39AAEA36-F71F-11D2-BD59-00500400405B}\""),
             std::string("key \"Kv_appl.Application\\\\CurVer\"\nval \"\" sz \"Kv_appl.Application.1\""),
             std::string("key \"CLSID\\\\{39AAEA36-F71F-11D2-BD59-00500400405B}\\\\LocalServer32\"\nval \"\" sz \"") +
                 program + " /Automation\"",
             std::string("key \"CLSID\\\\{39AAEA36-F71F-11D2-BD59-00500400405B}\\\\Programmable\""),
             std::string("key \"Kv_appl.KvInitializer.1\\\\CLSID\"\nval \"\" sz \"{D379D661-3ABB-11D3-BD96-00500400405B}\""),
             std::string("key \"TypeLib\\\\{F4503A16-F637-11D2-BD55-00500400405B}\\\\1.0\""),
         })
        EXPECT_NE(first.find(line), std::string::npos) << line << "\n" << first;
    // the initializer's server is the library, without threading model
    EXPECT_NE(first.find("InprocServer32\"\nval \"\" sz \"/"), std::string::npos);
    EXPECT_EQ(first.find("ThreadingModel"), std::string::npos);

    ASSERT_EQ(run("-unregserver", "").exitCode, 0);
    const std::string after = registryFile("HKCR.reg");
    EXPECT_EQ(after, "kv-registry 1\nkey \"CLSID\"\nkey \"TypeLib\"\n");
}

// The main initialisation on a tree of the test's own: the start script,
// its fallback to the source name, the catalogue errors and the first
// command.
TEST_F(HostSession, StartScriptsCataloguesAndTheFirstCommand)
{
    namespace fs = std::filesystem;
    fs::remove(home_ + "/bin/yr_ini.prb");
    Result r = run("", "STOP YES\n", "KV_FATAL_WAIT=0");
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.out.find("\a(INIT) Error 101 reading proc file: [bin/yr_ini.prb]\n"), std::string::npos) << r.out;

    std::ofstream(home_ + "/bin/x.prc") << "! start\n";
    r = run("-prc bin/x.prb", "STOP YES\n", "KV_FATAL_WAIT=0 KV_STANDIN_TRACE=1");
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_NE(r.err.find("kv-trace: scriptlib in_xstri pload('" + home_ + "/bin/x.prc')"), std::string::npos)
        << r.err;

    fs::copy_file(baselib_home() + "/bin/yr_ini.prb", home_ + "/bin/yr_ini.prb");
    std::ofstream(home_ + "/doc.j5") << "";
    r = run("'" + home_ + "/doc.j5'", "STOP YES\n", "KV_FATAL_WAIT=0 KV_STANDIN_TRACE=1");
    EXPECT_NE(r.err.find("kv-trace: scriptlib in_xistr init XLOAD '" + home_ + "/doc.j5' \n"), std::string::npos)
        << r.err;

    std::ofstream(home_ + "/lfiles/kelvapp.msg", std::ios::trunc) << "# no group yet\n12 text\n";
    r = run("", "STOP YES\n", "KV_FATAL_WAIT=0");
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.out.find("\a(INIT) Error 54003 reading msg file: [" + home_ + "/lfiles/kelvapp.msg]\n"
                         "       ... at line number 2 \n"),
              std::string::npos)
        << r.out;
}

// The wave's end: the timed start-up of the host on the installed tree.
TEST(Wave2Demo, TimedStartUpOfTheHost)
{
    TempFolder folder;
    const std::string out = folder.path() + "/out", err = folder.path() + "/err";
    const std::string command = "printf 'STOP YES\\n' | env KV_HOME='" + baselib_home() + "' KV_REGISTRY='" +
                                folder.path() + "' XDG_DATA_HOME='" + folder.path() +
                                "' KV_STANDIN_TRACE=1 '" + hostProgram() + "' -time >'" + out + "' 2>'" + err + "'";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const std::string text = readFile(out);
    std::size_t at = 0;
    for (const char* phase : {"Kelvora initialization (1)", "Kelvora initialization (2)", "Kelvora initialization (3)",
                              "Kelvora initialization (4)", "Kelvora initialization (last)", "Kelvora user settings"}) {
        const std::size_t next = text.find(std::string(" sec. - ") + phase + "\n", at);
        ASSERT_NE(next, std::string::npos) << phase << "\n" << text;
        EXPECT_GE(next, 7u);  // " %6.2f" before it
        at = next;
    }
    EXPECT_NE(readFile(err).find("kv-trace: scriptlib in_init 2005.2.102.32\n"), std::string::npos);
}

} // namespace
