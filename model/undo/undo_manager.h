// The undo history of one document: two stacks of macro steps, the open
// group handles and the recording level.
#pragma once

#include "model/undo/undo_step.h"

class KvDocument;

class UndoManager {
public:
    explicit UndoManager(KvDocument* owner);
    // Empties the undo stack (side 0) and the redo stack (side 1).
    ~UndoManager();
    UndoManager(const UndoManager&) = delete;
    UndoManager& operator=(const UndoManager&) = delete;

    UndoStack undoStack{8};
    UndoStack redoStack{8};
    List<int> groups{8};
    int level = 1;
    int undoing = 0;
    int redoing = 0;
    int recording = 0;
    int finishing = 0;
    int changed = 1;
    int blocked = 0;
    unsigned short changeCount = 0;
    KvDocument* owner;

    // Appends the step to the newest macro step (opening one titled by the
    // default operation message when the stack is empty); 2, the step
    // deleted, when recording is off or blocked.
    int addStep(UndoStep* step);
    // The first step of the newest macro step at or after start with that
    // code and work area (null matches any).
    UndoStep* findStep(int op, yrw_area_s* area, int start, int* index);
    // 1 when a step with that code is on either stack.
    int anyStepWithOp(int op) const;

    int beginStep(const char* title, int max);
    // 0 and the new handle, or 2 (handle -1).
    int beginGroup(const char* title, int max, int* handle);
    // 0, or 5 for a handle that is not open.
    int endGroup(int handle);
    void clearAll();
    void drop(int n);
    // 1 when "ModelChange" was fired.
    int close(int reset);
    void dropEmptyTops();
    void trim(int max);
    // Empties a stack, each step discarded with the stack's side and
    // deleted.
    void emptyUndo();
    void emptyRedo();

    // One run over up to n macro steps; 6 on an empty stack, else the
    // failing step's result or 0. A failing macro step is rolled back and
    // stays where it was; when the roll-back fails too it is dropped and
    // the redo stack emptied.
    int undoRun(int n, PList<yrw_area_s*>* touched, List<int>& rebuild);
    int redoRun(int n, PList<yrw_area_s*>* touched, List<int>& rebuild);

private:
    int run(bool undo, int n, PList<yrw_area_s*>* touched, List<int>& rebuild);
    void pushMacro(const char* title, int max);
    void openDefault();
    static void emptyStack(UndoStack& stack, int side);
    static void deleteSteps(UndoRedoMacroStep& macro, int side);
};
