// baselib: the maker's base runtime, as a headless stand-in.
//
// The I/O window is standard output. Message catalogues ("lfiles/yr.msg",
// "lfiles/kelvapp.msg") and the command table ("lfiles/yr.crt") are text
// files of our own; their formats are described at the top of
// message_catalogue.cpp and command_table.cpp. Environment values are a
// table of this library (they do not touch the process environment).
//
// Functions keep the names the system calls them by; the base runtime's
// formatted output is baselib::printf.
#pragma once

#include <cstdint>
#include <string>

// ---- callbacks by name -----------------------------------------------------

using BaselibCallback = void (*)();

// Registers fn under name (replacing an earlier registration). 0 on success,
// -1 for a null or empty name, a name longer than 63 characters or a null
// function.
int baselib_callback(const char* name, BaselibCallback fn);
// The function registered under name, or null.
BaselibCallback baselib_callback_find(const char* name);

// ---- the I/O window (standard output) ----------------------------------------

namespace baselib {
// Formatted output to the I/O window; returns the number of bytes written.
int printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
} // namespace baselib

// Starts the I/O layer (runs the "winio_ut_ini" callback once); 0 on success.
int ioini_();
// Ends the I/O layer: flushes the output.
void io_end();
// I/O settings by key (their meaning is this library's).
int io_set_int(int unit, int key, int value, int extra);
// Queried integers: (0, 6) is the line of the last catalogue error.
int io_que_int(int unit, int key);
// Character settings: (0, 101) is the language letter of the messages.
int io_set_chr(int unit, int key, const char* value);
// Copies the character setting into out (at most length characters, then
// NUL when there is room); 0 on success, 104 for an unknown setting.
int io_que_chr(int unit, int key, int length, char* out);

// ---- message catalogues ------------------------------------------------------

// Loads a catalogue file; mode 1 replaces every catalogue loaded before, mode
// 0 adds to them. 0 on success, 101 when the file cannot be opened, 54001 to
// 54007 for a malformed line (its number through io_que_int(0, 6)).
int io_load_file(const char* path, int mode);
// The text of message number (relative to the group's base) of the group,
// or null.
const char* io_msg_text(const char* group, int number);
// The text of an absolute message code (group base + number), or null.
const char* io_msg_code(int code);
// The base of a group, or -1.
int io_msg_group_base(const char* group);

// ---- environment values --------------------------------------------------------

// Sets (an empty value keeps an empty entry) a value; 0, or -1 for a bad name.
int gccenput(const char* name, const char* value);
// The value, or null when unset.
const char* gccenget(const char* name);

// Blocks (1) or unblocks (0) the runtime's own message boxes; returns the
// previous state.
int gc_block_messages(int block);

// ---- command table -------------------------------------------------------------

// The record that cmd_get fills for a command.
struct CmdRecord {
    std::int32_t code;    // 32-bit command code (low byte: handler slot)
    std::int32_t table;   // command table (1 commands, 2 sub-commands, 1001 run time)
    std::int32_t number;  // number of the command within its table
    std::uint32_t flags;  // 0x800000: not stored as the last command
    char name[112];       // NUL-terminated
};
static_assert(sizeof(CmdRecord) == 128);

constexpr int CMD_TABLE_COMMANDS = 1;
constexpr int CMD_TABLE_SUBCOMMANDS = 2;
constexpr int CMD_TABLE_RUNTIME = 1001;
constexpr std::size_t CMD_NAME_MAX = sizeof(CmdRecord::name) - 1;

// Empties the command table and sets its capacity (commands beyond it are
// refused when read); 0 on success.
int cmd_init(int capacity);
// Reads a command file into the table; 0 on success, 101 when the file
// cannot be opened, 55001 to 55006 for a malformed line (line number through
// cmd_que_line).
int cmd_read(const char* path);
int cmd_que_line();
// Mode 8: the record of the command identified by key (number and table are
// checked when non-zero). *error is 0 on success, 1 when there is no such
// command (the record is then left alone). Other modes give *error 2.
int cmd_get(int mode, int key, int number, int table, CmdRecord* record, int* error);
// Finds a command or sub-command by name (case-blind); 0 and the four words
// when found, 1 otherwise. Any out pointer may be null.
int cmd_find(const char* name, int* key, int* number, int* table, int* code);
// Run-time commands (table 1001), defined by the command language: adds or
// replaces name with its handler; returns the command's key, or -1.
using CmdRtcHandler = int (*)();
int cmd_rtc_put(const char* name, int code, CmdRtcHandler handler);
// The handler of a run-time command (out may receive null when none).
int cmd_rtc_get(int key, int, int, int, CmdRtcHandler* out, int, int);
// Command-table housekeeping after a command; kept for the callers.
int cmd_abgr(int a, int b, int c, int* error);
int cmd_abgr_nam(int kind, const char* name, int* result);
// The checking word handed to the interpreter.
int cmd_getcheck();

// ---- process and system ------------------------------------------------------

// The orderly end of the process: flushes the I/O window and exits with code.
[[noreturn]] void stexit_(int code = 0);
// Start options of the session (bit 4: settings are not saved at the end).
int winio_startOptions();
void winio_setStartOptions(int options);
// System parameters (200: the end of the session has begun).
int gcsipar(int key, int value, int extra);
int gcqipar(int key);
// System queries: 6 is the operating system name ("LINUX"); 0 on success.
int gcqsys(int query, char* out, int length);
// System queries also answer 13, the per-user base folder
// ("$XDG_DATA_HOME" or "~/.local/share"), and 2, the login name.
// The multi-byte character-set kind of texts (0 single-byte, 1 Japanese, 2
// Chinese and Korean); 0 or -1 for a kind outside 0 to 2.
int jcset(int kind);
int jcqset();
// Seconds since midnight, with fractions.
double tcdiff();
// Starts a program (command line run by /bin/sh); with mode 3 waits for it
// and returns its exit status, otherwise returns 0 once it has started; -1
// when it cannot be started.
struct GcRunOptions {
    int a, b, c;
};
int gcrun(const char* commandLine, const GcRunOptions* options, int mode);

// The installation tree (KV_HOME, else the folder given at build time).
std::string baselib_home();

// ---- plug-in modules --------------------------------------------------------
//
// A C plug-in module is a shared library opened by path. Its command table
// is given by the exported function "cdp_directory" (no arguments, returns
// the table's first record). Handles are the runtime's own records.

struct CpModule;

// Opens the module at path (mode 2: resolve every symbol now); the handle,
// or null with *error set (1 no path, 2 the library cannot be opened, 3 the
// same path is already open).
CpModule* cpopen(const char* path, int mode, int* error);
// Closes an open module; 0, or 4 for a handle that is not open.
int cpclose(CpModule* module);
// The module's command table (the result of its "cdp_directory"), or null
// with *error 5 when the module has no such entry or it gives none.
void* cpdircall(CpModule* module, int* error);
// The open modules in opening order, ended by null (only the null when none
// is open).
// The list stays valid until the next cpopen or cpclose.
CpModule* const* cplistall();
// The module's name (the file name of its path without folder and
// extension) copied into out (at most length - 1 bytes, then NUL); 0, or 4
// for a handle that is not open, 6 for no room.
int cpname(CpModule* module, char* out, int length);
// Prints the text of a module error on the I/O window.
void cperror(int error);
// 1 when path names a loadable C plug-in module (a shared library exporting
// "cdp_directory"), else 0. The library is opened for the check and closed
// again; its table entry is not called.
int checkplugindll(const char* path);

// ---- run-time commands of plug-ins ------------------------------------------

// Adds a run-time command owned by module (kind 1): 0, 1 for a bad name, a
// null function or another kind, 2 when a command of that name exists.
int cmd_rtc_add(const char* name, int kind, unsigned flags, CmdRtcHandler fn, const void* module);
// The keys of the commands module added: the count; keys are written to
// keys (at most capacity) when it is not null.
int cmd_rtc_byhandle(const void* module, int* keys, int capacity);
// The key of the run-time command of that name (case-blind), or 0.
int cmd_rtc_byname(const char* name);
// Deletes the run-time command with that key; 0, or 1 when there is none.
int cmd_rtc_delete(int key);

// ---- start-up helpers -------------------------------------------------------------

// Waits seconds (the environment value KV_FATAL_WAIT, when set, caps it).
void tcsusp(int seconds);
// 1 when the file exists, else 0.
int fcexist(const char* path);
// The I/O window's title.
void winio_main_title(const char* title);
std::string winio_q_main_title();
// System character parameters (1: the install folder).
int gcscpar(int key, const char* value);
std::string gcqcpar(int key);
