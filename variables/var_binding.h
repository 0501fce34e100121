// Binding design variables to the dimensions, attributes and events they
// drive, pushing new values into them, and typing a text into a dimension.
//
// A binding lives on both sides: the variable's usingObjects lists the
// object (kind 1 an item's structure dimension, 2 a dimension inside an
// event, 3 an event, 4 an attribute of an item) and the model's dimension
// parameter names the variable. Both sides change together.
#pragma once

#include <vector>

struct yrw_area_s;

// Shows warning number of "_YR_ALL_"; the last one shown is kept for tests.
void var_warn(int number);
int var_last_warning();
void var_clear_last_warning();

// The category (measure dimension index) of a dimension entity: from its
// dimension parameter's kind, else from its entity type; 0 for none.
int var_category_of_entity(int entity);
// The variable a model dimension is bound to: 0 none, 1 a named variable,
// 2 an anonymous one (index set), -1 when the dimension has no parameter.
int var_of_dimension(int entity, int* index);
// 1 when nothing prevents binding the variable to the entity's dimension;
// else 0 with a warning and the status 7 (a cycle) or 11.
int var_check_bindable(int index, int entity, int* status);
// Binds the variable to a dimension: the bound event, or 0 when refused.
// Sketch dimensions (a profile given) are refused with warning 1722.
int var_bind(int index, int entity, int type, const void* profile, int source, int undo);
int var_bind_dimension(int index, int entity, int type, int undo, int source);
// The index that was bound, 0 when none, -1 when it names no variable.
int var_unbind_dimension(int entity, int type, int undo);
// An attribute of an item that holds a dimension parameter: 0 or -1; the
// unbinding answers the index that was bound, 0 when none, -1 when the
// attribute cannot be read.
int var_bind_attribute(int index, int item, int attribute);
int var_unbind_attribute(int item, int attribute);

// An event the variable switches on and off (kind 3): the variable must
// take the empty category (else warning 1739). 0, or -1.
int var_bind_item(int index, int event);
// The index that was bound, 0 when none, -1 when the event cannot be read.
int var_unbind_item(int event);
// Unbinds every object the variable drives, by kind.
void var_unbind_all(int index, yrw_area_s* area, int undo);

// Shows a dimension after a binding change: unbound, the magnitude of the
// variable's value; bound, the variable's name (its expression when it has
// none) as the whole text (types 176 and 189) or with the value (the
// display mode of the work area when useSetting is set). The display's
// answer, -1 for no variable.
int var_update_dimension_text(int bound, int index, int entity, int type, int useSetting);

// Binding by a variable's name; an empty text only unbinds. Measure and
// dependent variables are refused (warning 1721) as unknown names are: -1.
int var_bind_item_by_text(int event, const char* text);
// Sheet-metal events only (type 1060); -1 when the attribute was bound
// before (that binding goes and no new one is made).
int var_bind_attribute_by_text(int item, int attribute, const char* text);
// A thread parameter, by form 1 to 4: the first attribute of the pair
// (7405, 7408), (7408, 7405), (7421, 7416) or (7416, 7421) that the event
// holds.
int var_bind_thread_by_text(int form, int event, const char* text);
// The command form: 1 when the item cannot take a variable in its state
// (the prompts shown); else the undo step, then by the parameter 5245 (or
// the item flag) the event (0), a thread parameter (1 to 4) or nothing,
// and the item's row refreshed in every case. The binding's answer.
int var_assign_by_text(int event, const char* text, int refresh, int itemFlag);

// Makes a standard or measure variable dependent on a measure parameter: a
// new measure item holds a copy of the parameter naming the variable, the
// variable takes its kind, unit and magnitude, and everything the variable
// (or a variable using it) drives becomes a child of the item. 0, also for
// a variable of another type (unchanged); -1 when the parameter is no
// measure or the item cannot be made (nothing changed).
struct VarDimParam;
int var_make_dependent(int index, const VarDimParam& measure, int undo);
// A dependent variable becomes standard; its measure item is marked deleted.
void var_detach_dependent(int index, yrw_area_s* area, int undo);
// The events the variable and the variables using it switch become
// inactive when the value is zero (below 0.001) and active otherwise, and
// are queued for update.
void var_refresh_item_states(int index);

// Clean-ups. Deletes the variable when it is anonymous (flag set) or named
// (flag clear) and nothing needs it, without undo: 1 when deleted.
int var_delete_if_deletable(int index, int anonymous);
// Deletes each anonymous variable of the list that nothing needs, the undo
// step first; the number deleted.
int var_delete_anonymous(const std::vector<int>& indices);
// Deletes deletable variables until none is left; the number deleted.
int var_delete_deletable();
// Every driven dimension keeps its value as a plain value, then every
// deletable variable is deleted.
int var_purge();
// Replaces the variable by its value in every expression that uses it; a
// user left without references keeps its value (named) or goes away
// (anonymous).
int var_dissolve(int index);

// Pushes a variable's new value into one object it drives (a dimension
// keeps the sign it has against the previous value); -1 when the object
// is bound to another variable or cannot be written.
int var_apply_to_object(int key, int aux, int kind, yrw_area_s* area, double oldValue, double newValue,
                        int fromSource, int index);

// The text typed into a dimension: a number (a plain value), the name of a
// variable (bound), an expression over variables (an anonymous variable),
// or nothing (the bound variable's value becomes a plain value). 0 done,
// 1 when the entity has no history item, -1 refused.
int var_set_dimension_text(int entity, const char* text, int rebind);
// A plain value into the dimension, keeping the sign of its present value;
// 0 or -1.
int var_set_dimension_value(int entity, double value);
