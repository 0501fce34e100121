// Archive-file routines: typed items written to and read from an archive
// file on a path or on an OLE stream. One read pass and one write pass are
// current at a time, process-wide; the item routines work on the current
// pass. Every routine that reports a result returns 0 on success, else one
// of the codes below. README.md in this folder gives the byte layout.
#pragma once

#include <cstddef>
#include <cstdint>

struct IStream;

// Results of the routines.
enum : int {
    APF_E_OPEN = 101,        // the file cannot be created or opened
    APF_E_READ = 102,        // the medium could not be read
    APF_E_WRITE = 103,       // the medium could not be written, or the archive is too large
    APF_E_NOPASS = 104,      // no pass current, or a bad handle
    APF_E_KIND = 105,        // the item at the position is of another kind
    APF_E_COUNT = 106,       // the stored count differs from the count asked
    APF_E_NOCODE = 107,      // no matching code record up to the end
    APF_E_END = 108,         // an item would pass the end of the archive
    APF_E_MEMORY = 109,      // the archive is larger than can be held
    APF_E_SECTION = 110,     // no such section
    APF_E_DATA = 32601,      // the compressed body is damaged
    APF_E_HEADER = 32602,    // not an archive, or a damaged header or section table
};

// Two machine words filled by the opening routines; both zero: no file.
struct apf_handle {
    void* word0 = nullptr;
    void* word1 = nullptr;
};

int apf_crea(const char* path, apf_handle* handle);               // fails when the path exists
int apf_open(const char* path, int mode, apf_handle* handle);     // mode 0 read, 1-3 write
int apf_stream(IStream* stream, int mode, apf_handle* handle);    // mode 0 read, 1-3 write
int apf_close(apf_handle* handle);

int apf_r_init(apf_handle* handle);
int apf_r_end();
int apf_w_init(apf_handle* handle);
int apf_w_end();                 // writes the archive to its medium
int apf_s_cmpr(int on);          // compression of the current write pass

int apf_w_i2(short v);
int apf_w_i4(int v);
int apf_w_r4(float v);
int apf_w_r8(double v);
short apf_r_i2();                // 0 on failure (see apf_r_ierr)
int apf_r_i4();
float apf_r_r4();
double apf_r_r8();
int apf_w_byts(const void* bytes, int n);
int apf_r_byts(void* buffer, int n);
int apf_w_abyts(const void* bytes, int n);
int apf_r_abyts(void* buffer, int n);
int apf_w_xbyts(const void* bytes, int n);
int apf_r_xbyts(void* buffer, int n);
int apf_w_chars(const char* text);
int apf_r_chars(int capacity, char* buffer);
int apf_w_i2s(const short* v, int n);
int apf_w_i4s(const int* v, int n);
int apf_w_r4s(const float* v, int n);
int apf_w_r8s(const double* v, int n);
int apf_r_i2s(short* v, int n);
int apf_r_i4s(int* v, int n);
int apf_r_r4s(float* v, int n);
int apf_r_r8s(double* v, int n);

int apf_w_cod(int code);
int apf_r_cod(unsigned int* code);
int apf_w_pcod(int code);                    // a section code, found again by apf_s_pcod
int apf_s_pcod(int code);                    // moves the read position after that section code
int apf_s_cod(int code1, int code2, int* found);
int apf_w_cod_ptr(int value);
int apf_r_cod_ptr(int value);

int apf_get_pos(int mode);                   // mode 0: read position; else write position
int apf_set_pos(int position, int mode);
int apf_r_ierr();                            // the read-error state (0 when none)
void apf_r_iereset();

// Test hook: the next opening, pass start or code routine answers code.
void apf_inject_fault(int code);

// The items of an archive in memory, one line each, for apfdump; 0 or a code.
int apf_dump_bytes(const std::uint8_t* data, std::size_t size, void (*line)(const char* text, void* context),
                   void* context);
