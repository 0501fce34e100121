// One recorded change of a document (UndoStep), the steps of one command
// (UndoRedoMacroStep) and the undo file that step kinds with large states
// write.
#pragma once

#include "containers/list.h"
#include "containers/plist.h"
#include "containers/stack.h"

#include <string>

struct yrw_area_s;

class UndoStep {
public:
    UndoStep(int op, yrw_area_s* area) : op_(op), area_(area) {}
    UndoStep(const UndoStep&) = default;
    UndoStep& operator=(const UndoStep&) = delete;
    virtual ~UndoStep() = default;

    // Turns the change back; 0 on success, anything else stops the run.
    virtual int revert() = 0;
    // Does the change again; same result convention.
    virtual int reapply() = 0;
    // Offers further entity handles recorded with the same code on the same
    // work area in the same macro step; 0 when absorbed. The base refuses.
    virtual int check(int count, const int* handles);
    // Called just before the step is deleted without being reverted or
    // re-applied; side 0 from the undo stack, 1 from the redo stack.
    virtual void discard(int side);
    // Called before each revert and reapply of a run with the current work
    // area and the list of entities whose display is rebuilt at the end.
    virtual void hook(yrw_area_s* current, List<int>& rebuild);

    int op() const { return op_; }
    yrw_area_s* area() const { return area_; }

    // Fills buf (size bytes) with the path of a new, empty undo file in the
    // TEMP folder with the extension "und". The file is created exclusively,
    // so two calls never give the same path. 0, or non-zero (message
    // printed, buf empty) when no file could be made.
    static int makeUndoFileName(char* buf, int size);

private:
    int op_;
    yrw_area_s* area_;
};

// Makes a work area current for a scope and the previous one current again
// on every path out of it. A null area leaves the current one.
class UndoAreaScope {
public:
    explicit UndoAreaScope(yrw_area_s* area);
    ~UndoAreaScope();
    UndoAreaScope(const UndoAreaScope&) = delete;
    UndoAreaScope& operator=(const UndoAreaScope&) = delete;

private:
    yrw_area_s* saved_;
};

// The record of one command or open group: a title and its steps, in
// recording order. The steps are not deleted by the record; the manager
// deletes them.
class UndoRedoMacroStep {
public:
    explicit UndoRedoMacroStep(const char* title = nullptr) : title_(title ? title : ""), steps_(8) {}

    // Only a non-empty text replaces the title.
    void setTitle(const char* text)
    {
        if (text && *text)
            title_ = text;
    }
    const char* title() const { return title_.c_str(); }
    int count() const { return steps_.length(); }
    UndoStep* step(int i) const { return steps_[i]; }
    void append(UndoStep* step) { steps_.append(step); }
    // The first step at or after start whose code is op and whose work area
    // is area (a null area matches any); its index goes to *index. Null
    // when none.
    UndoStep* find(int op, yrw_area_s* area, int start, int* index) const;

private:
    std::string title_;
    PList<UndoStep*> steps_;
};

using UndoStack = Stack<UndoRedoMacroStep>;
