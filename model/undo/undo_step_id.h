// The identity undo step: entities created or deleted, display lists
// posted or unlinked, entities blanked or shown, an annotation's
// association dropped, value masks changed, variable links and relations of
// type 51. Also the routines that bring deleted entities back.
#pragma once

#include "model/undo/undo_step.h"

class UndoStepId : public UndoStep {
public:
    // Codes 1-6, 8-10: the handles are copied; codes 1 and 2 gather the
    // state each entity must come back with, code 10 its mask, value word
    // and display flags.
    UndoStepId(int op, yrw_area_s* area, int count, const int* handles);
    // Codes 7, 88, 89, 146, 147: one handle and a second value.
    UndoStepId(int op, yrw_area_s* area, int handle, int value);
    UndoStepId(const UndoStepId&) = default;

    int revert() override;
    int reapply() override;
    int check(int count, const int* handles) override;

    const List<int>& handles() const { return handles_; }
    const List<int>& negatives() const { return negatives_; }
    const List<int>& blankedOnes() const { return blankedOnes_; }
    int second() const { return second_; }

private:
    void gather(int handle);
    void keepValues(int handle);
    int apply(bool undo);
    int remove();
    int restore();
    int unlink();
    int post();
    int show();
    int blank();
    int showKeptBlanked(bool relationFlag);
    int hideKeptBlanked(bool relationFlag);
    int swapValues();
    int variableLink(bool link);

    List<int> handles_{8};
    List<int> negatives_{8};
    List<int> blankedOnes_{8};
    int editedProfile_ = 0;
    int second_ = 0;
    List<int> positioners_{8};
    List<short> masks_{8};
    List<int> values_{8};
    List<int> dispFlags_{8};
    // Codes 1 and 2: the flag bits of each gathered entity's mask (hidden,
    // blanked, ...), which the entity gets back when it is restored.
    List<int> keptHandles_{8};
    List<int> keptFlags_{8};
};

// Brings deleted entities back into the model: each readable one gets its
// layers' restore and the bare positive type code as its mask (value word
// kept); then display regeneration and regrouping. 0, or the first failure
// of the entity database.
int yr_ents_restore(int count, const int* handles);
// Puts restored entities back into their groups (one call of the group
// layer per group, members in recording order) and associations; 0.
int yr_ents_regroup(int count, const int* handles);
// Rebuilds the display lists of the entities after an undo run.
void yr_ents_rebuild_display(int count, const int* handles);
