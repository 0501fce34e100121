// The edit of a driving dimension's value: the text field (a number, a
// variable name or an expression over variables, parameter 12296) and the
// value field (parameter 8240), kept consistent by two change callbacks,
// and the apply step that turns the result into variable operations and a
// dimension write.
#pragma once

struct yrw_area_s;

inline constexpr int kDimEditValueField = 8240;
inline constexpr int kDimEditTextField = 12296;

// Edits the dimension entity (its entity type given) whose value the text
// buffer holds (at least 256 bytes; on return the final text, its length
// in *length). interaction: 0 none (the text is taken as typed into the
// text field), 1 the form "IDD_CHDRD", 2 the form without its button.
// 0 applied, 1 refused, 999 or -1 abandoned, -1 when the dimension's
// variable state cannot be read; *profileIndex is -1 (model dimensions).
int dimedit_run(int interaction, double value, int entity, int type, char* text, int* length, int* profileIndex);

// The edit in its parts, for the form's twin and for tests: begin fills the
// state and the two fields and opens the callbacks (0, 1 refused, -1);
// finish applies (result 0) and closes them.
int dimedit_begin(int interaction, double value, int entity, const char* text);
int dimedit_finish(int result, int entity, int type, char* text, int* length);

// The change callbacks of the two fields.
int dimedit_on_value(int code);
int dimedit_on_text(int code);

// 0 done, 1 refused, -1 failed.
int dimedit_apply(int entity, int type);

// What the edit holds now (tests): 0 plain value, 1 named variable,
// 2 expression; the variable, the value, the pending change and the two
// texts.
struct DimEditView {
    int mode, varIndex, pending;
    double value;
    const char* text;
    const char* valueText;
    bool valueFieldOn;
};
DimEditView dimedit_view();
