// Classification and scaling of the design variables of the current work
// area.
#pragma once

struct VarRecord;

// 0 not classified, 1 inconsistent (its objects are of different kinds),
// 2 length, 3 length with variable references, 4 plain number, 5 angle,
// 6 angle with variable references.
int var_classify(const VarRecord* record);
// Scales every length variable by factor (mode 1: values are multiplied
// and the users divide by the factor; other modes: variables are
// re-evaluated in the current units). Variables that cannot be classified
// or are inconsistent are reported on the I/O window and left; the result
// counts them, plus 1 when the smart-feature local variables were not
// scaled. A factor of 1 does nothing and answers 0.
int var_scale_all(int mode, double factor);
// 1 in mode 1 (not done); else, in work areas of version 1632 or later,
// the local variables of the live smart features are evaluated again from
// their texts in the current units (a list that cannot be read is
// skipped), and 0.
int var_scale_smart_locals(int mode);
// Gives the variables that are neither lengths nor angles the category
// their uses show (documents of older versions), then the smart-feature
// locals of that kind the kind of the dimension naming them, and evaluates
// the locals again (evaluation mode 2 meanwhile); the number changed.
int var_repair_categories();
// The work-area scaling event: var_scale_all and the line that says how it
// went.
int var_scale_event(int mode, double factor);
