// scriptlib: the argument frame of an application-function call and the
// result the function hands back.
//
// The interpreter fills the frame with the arguments of the call before it
// calls the application's "utfun_" callback; the callback reads them with
// in_qpar, in_qdim and in_gpar*, writes variables with in_ppar*, ends the
// reading with in_fpar and hands a result back with in_cputs and in_cput*.
// Element and argument numbers start at 1.
#pragma once

#include <array>
#include <string>
#include <vector>

// Interpreter type codes: 1 integer, 3 real, 4 text, 6 point, 9 form object.
struct InArgument {
    int type = 1;
    int kind = 1;          // 1 for a literal or variable of the script
    bool writable = false; // a variable
    int dim1 = 1;          // texts: number of characters kept
    int dim2 = 1;
    std::vector<int> ints;
    std::vector<double> reals;
    std::vector<std::string> texts;
    std::vector<std::array<double, 3>> points;
    int count() const;
};

struct InResult {
    bool announced = false;
    int type = 0;
    int list = 0;
    int dim1 = 0;
    int dim2 = 0;
    std::vector<int> ints;
    std::vector<double> reals;
    std::vector<std::string> texts;
    std::vector<std::array<double, 3>> points;
};

// The frame of the next call (tests and the interpreter set it).
void in_frame_set(std::vector<InArgument> arguments);
std::vector<InArgument>& in_frame_arguments();
const InResult& in_frame_result();
bool in_frame_finished();
// The interpreter errors reported with in_perr since the frame was set.
const std::vector<int>& in_frame_errors();

// Argument i: type code, kind, writable flag and element count; 0, or 1 for
// an argument that does not exist.
int in_qpar(int i, int* type, int* kind, int* writable, int* count);
int in_qdim(int i, int* dim1, int* dim2);
// Element k of argument i; 1 when read, 0 on failure.
int in_gparj(int i, int k, int* value);
int in_gpard(int i, int k, double* value);
int in_gparc(int i, int k, int size, char* buffer, int* length);
int in_gparp3(int i, int k, double* point);
// Writes element k of a variable argument; 1 when written, 0 on failure.
int in_pparj(int i, int k, int value);
int in_ppard(int i, int k, double value);
int in_pparc(int i, int k, const char* text, int length);
int in_pparp3(int i, int k, const double* point);
void in_fpar();
// Announces the result: type code, list flag, two dimensions; 1 when taken.
int in_cputs(int type, int list, int dim1, int dim2);
int in_cputj(int k, int value);
int in_cputd(int k, double value);
int in_cputc(int k, const char* text, int length);
int in_cputp3(int k, const double* point);
void in_perr(int number);
// Lets the interpreter process pending user-interface events; the headless
// interpreter has none, and counts the calls.
void in_yield();
int in_yield_count();
