// The work-area archive: the writer that lays out the sections of the current
// work area on an archive stream, and the reader that reads them back into
// the current work area. The work-area participant of a compound document
// calls both on its stream "w_area"; the nested-work-area section calls them
// again for every work area stored inside another.
#pragma once

#include "platform/com/com_types.h"

class apf_file;

// Writes the current work area. nested is 1 for a work area stored inside
// another, reduced is set when that nested area is a drawing. Returns 0 or the
// first error met (a section writer's result or the stream's error word).
int apfWriteWorkArea(apf_file* stream, int nested, int reduced);

// Reads an archive into the current work area. fileName is used only in
// diagnostics; nested is 1 when called from the nested-work-area section.
// Returns 0 when the archive was read (also after recovered section errors),
// 0x1003D when it could not be read from its first section on, 0x1003F when
// the entity section refused it.
int apfReadWorkArea(apf_file* stream, const char* fileName, int nested);

// ---- the section tables ------------------------------------------------------------
// The modules that own a section's layout register its writer and reader
// here by section code. The archive writer and reader own only the order,
// the recovery, the unit conversion and the defaults.
class yr_save_load;
struct VARIANT;

struct apf_read_args {
    const char* fileName; // for diagnostics and the nested-work-area reader
    int nested;           // 1 inside the nested-work-area section
};
// A section reader: called after the section code was read; reads up to and
// including its end code 254 and returns 0 or an error code.
using apf_section_reader = int (*)(yr_save_load& stream, const apf_read_args& args);
// A section writer: writes its code (write_section), the body and 254.
using apf_section_writer = int (*)(yr_save_load& stream, int nested, int reduced);
// Whether the current work area holds anything for a section (a section
// without a writer is left out when its part is empty).
using apf_section_has_data = bool (*)();

// Installs (or, with null, removes) the reader or the writer of a code
// 1..255; returns the previous one.
apf_section_reader apfSetSectionReader(int code, apf_section_reader reader);
apf_section_writer apfSetSectionWriter(int code, apf_section_writer writer);
apf_section_has_data apfSetSectionHasData(int code, apf_section_has_data probe);
apf_section_reader apfSectionReader(int code);
apf_section_writer apfSectionWriter(int code);
// Puts the built-in readers and writers back and clears every other entry
// (test fixtures).
void apfResetSectionTables();

// Index of a code in the recovery list 1, 2, 3, 4, 13, 5, 6, 7, 8, 9, 15,
// 52, 11, 10, 17, 16, 240, 250, 255; 19 when it is not in the list.
int apfSectionIndex(int code);
// The order in which apfWriteWorkArea lays out the sections of a work area.
int apfSectionOrder(int nested, int reduced, int drawing, int* codes, int capacity);

// Millimetres per unit of a length unit code (0 mm, 1 inch, ... 9 mile; any
// other code 1), from the measure-unit catalogue.
double apfMillimetresPerUnit(int code);

// ---- process-wide state of a save or a load -----------------------------------------
// The archive stream of the writer or reader in progress (null outside).
yr_save_load* apfCurrentArchiveStream();
// The kernel objects attached to entities while section 4 is written, in
// order; section 13 writes them and the writer clears the list at its end.
void apfBlockListAdd(void* object);
int apfBlockListCount();
void* apfBlockListAt(int index);
void apfBlockListClear();
// The kernel object writer of the save in progress (null outside sections
// 4 to 14); the writer of section 14 closes it with apfCloseSaver.
class Saver;
Saver* apfCurrentSaver();
void apfCloseSaver();

// Jumps back to the reader in progress (allocation failures deep inside a
// section reader). Outside a reader it returns at once.
void apfReadAbort();

// ---- what the writer and reader use of their neighbours ------------------------------
// Plain function pointers so that tests can record the calls; the defaults
// do what the owners do, or nothing while an owner is not built.
struct apf_archive_services {
    // Sets (on != 0) or clears a mark bit on every entity of the current
    // work area; 0 or an error code.
    int (*markEntities)(unsigned bit, int on);
    // Whether the current work area's version manager lets the archive
    // just read (its header) be opened.
    bool (*versionAllows)();
    // Fires an event with one argument (VT_EMPTY for none).
    HRESULT (*fireEvent)(const char* name, const VARIANT& argument);
    // A lost section by its index in the recovery list.
    void (*lostSection)(int index);
    // The view-bookmark routine run before the entity section.
    void (*viewBookmarks)(int on);
    // Lights default when section 17 was not read: top-level areas get a
    // single "Headlight", nested ones lose their light attributes.
    void (*lightsDefault)(int nested);
    // Drawing defaults: the absolute reference system, the entry 0 of the
    // variable table, the named colour set.
    void (*resetReferenceSystem)();
    void (*addVariableZero)();
    void (*setColourSet)(const char* name);
    // Brings the styles of the current work area up to date.
    void (*updateStyles)();
    // Scales the settings read in section 2 by factor.
    void (*scaleSettings)(double factor);
    // Sets the current work area's length unit index.
    void (*setUnitIndex)(int index);
    // The assembly layer's check before a versioned save: it clears *flag
    // when the optional block is not to be announced.
    void (*assemblyOptionalBlock)(int* flag);
    // The parameter store's load trace switch (a line after each section).
    int (*loadTraceSwitch)();
    // Integer and text parameters by code.
    int (*intParam)(int code);
    void (*setIntParam)(int code, int value);
    void (*textParam)(int code, unsigned capacity, char* out);
};
apf_archive_services& apfArchiveServices();
void apfArchiveServicesReset();
