// formlib: the maker's forms layer, headless. A model of form objects
// (windows, dialogs, menus, toolbars and their fields) addressed by a 32-bit
// handle, each with a name ("N"), a type ("T"), a parent, named attributes
// kept as texts and an ON/OFF state ("S"). Handle 1 is the application
// object, which always exists; it is also the main window unless another is
// named. Scripts and tests build the object tree with ui_create.
#pragma once

#include <string>
#include <vector>

// ---- attributes -----------------------------------------------------------------
// Sets the integer attribute name of object obj; 0, or -1 for a null or empty
// name or an unknown object.
int ui_intset1(const char* name, int value, int obj);
// Reads it into *value; 0 when set, 1 when not set or not a number (then
// *value is 0).
int ui_intget1(const char* name, int obj, int* value);
// A real attribute, written with 17 significant digits.
int ui_dblset(const char* name, double value, int obj);
int ui_dblget(const char* name, int obj, double* value);
// A text attribute; "N" and "T" name and type the object.
int ui_stset(const char* name, const char* text, int obj);
// Copies at most length - 1 bytes and a NUL; 0 when the attribute exists, 1
// when it does not (buffer emptied), -1 for a bad argument or object.
int ui_stget(const char* name, int obj, int length, char* buffer);

// ---- commands -------------------------------------------------------------------
// "S" with "ON" or "OFF" sets the object's state (0, -1 for another
// argument). "GETACTIVEMDI" answers the active document window (0 when
// none). Unknown commands answer -1.
int ui_oicall(int obj, const char* command, const char* argument);

// ---- selections -----------------------------------------------------------------
// Selects objects by query and answers a selection handle (> 0), 0 when
// nothing matches. Modes: 0x8002 the objects below the main window, 0x8003
// every object, 0x8004 the objects below root (root's whole sub-tree).
// Queries: "S=1" objects that are ON; "N%=@" objects with a name; "T=<type>"
// objects of that type; "EP%='@EP_@'" objects whose "EP" attribute holds
// "EP_". "ATTR=value" and "ATTR%='@text@'" work for any attribute.
int ui_select(int mode, int root, const char* query);
// The objects of a selection in creation order.
std::vector<int> ui_expandall(int selection);
// One attribute of every object of a selection (empty text where missing).
std::vector<std::string> ui_gengetall(int selection, const char* name);
// Releases a selection; 0, or -1 for an unknown one.
int ui_act(int selection);

// ---- the object tree --------------------------------------------------------------
// A new object below parent (0: the application) with name and type; its
// state starts ON. Answers the handle, 0 for an unknown parent.
int ui_create(int parent, const char* name, const char* type);
// Removes the object and its sub-tree.
void ui_destroy(int obj);
// Names the main window (0: the application object) and the active document
// window (0: none).
void ui_set_main(int obj);
void ui_set_active_mdi(int obj);
// The object's state: 1 ON, 0 OFF, -1 unknown object.
int ui_state(int obj);
// Number of attribute writes made to the object (a form's redraw count).
int ui_write_count(int obj);
// Removes every object but the application object and forgets every
// selection (tests start from an empty form tree).
void ui_reset();
