// Shared pieces of the module 1, 2 and 3 bindings: the current work area's
// settings values, the width rules of record fields and the classification
// of rows by name.
#pragma once

#include "model/params/yrp_store.h"
#include "model/storage/settings_records.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace yrp {

// The settings records of the current work area with the parameter values
// filled from the catalogue on first use; null when no work area is current.
WaSettingsRecords* docRecords();

// A reference to an integer field of a given width: 16-bit fields store the
// low 16 bits and read back sign-extended, 32-bit fields store the value.
struct IntField {
    std::int32_t* p32 = nullptr;
    std::int16_t* p16 = nullptr;
    explicit operator bool() const { return p32 || p16; }
    int get() const { return p32 ? *p32 : p16 ? int(*p16) : 0; }
    void set(int v) const
    {
        if (p32)
            *p32 = v;
        else if (p16)
            *p16 = std::int16_t(std::uint16_t(std::uint32_t(v) & 0xffffu));
    }
};

// The field of a 16-bit slot kept in a 32-bit cell: the low half.
IntField narrow(std::int32_t& cell);

// Marks the rows of a module's table of a type whose names are listed.
std::vector<bool> rowsNamed(int module, int type, std::initializer_list<const char*> names);
// Whether a row is a placeholder (a free row: lower-case first letter).
bool isFreeRow(int module, int type, int index);

// Copies text into a field of capacity bytes (cut to capacity - 1, NUL
// terminated).
void putField(char* field, int capacity, const char* text);
// Copies a field to the caller's buffer: at most min(length, capacity) - 1
// characters; nothing when length is 0.
void getField(char* out, unsigned length, const char* field, int capacity);

// Sets a parameter through the store (hooks and notification included) and
// answers its result.
int setIntParam(yrParameterCode code, int value);

} // namespace yrp
