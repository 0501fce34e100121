#include "model/undo/undo_manager.h"

#include "com/kv_appl_typelib.h"
#include "model/seams/application_services.h"
#include "model/seams/work_area.h"
#include "model/undo/undo.h"

UndoManager::UndoManager(KvDocument* o) : owner(o)
{
}

UndoManager::~UndoManager()
{
    emptyUndo();
    emptyRedo();
}

void UndoManager::deleteSteps(UndoRedoMacroStep& macro, int side)
{
    for (int i = macro.count() - 1; i >= 0; --i) {
        UndoStep* s = macro.step(i);
        s->discard(side);
        delete s;
    }
}

void UndoManager::emptyStack(UndoStack& stack, int side)
{
    if (stack.length() == 0)
        return;
    while (stack.length() > 0) {
        deleteSteps(*stack.top(), side);
        stack.pop();
    }
    stack.truncate(0);
}

void UndoManager::emptyUndo()
{
    emptyStack(undoStack, 0);
}

void UndoManager::emptyRedo()
{
    emptyStack(redoStack, 1);
}

void UndoManager::dropEmptyTops()
{
    if (groups.length() > 0)
        return;
    while (undoStack.length() > 0 && undoStack.top()->count() == 0) {
        undoStack.pop();
        --changeCount;
    }
}

void UndoManager::trim(int max)
{
    const int len = undoStack.length();
    if (len < max)
        return;
    const int remove = len - max + 1;
    for (int i = 0; i < remove && i < len; ++i)
        deleteSteps(*undoStack.item(i), 0);
    undoStack.removeRange(0, (remove < len ? remove : len) - 1);
}

void UndoManager::pushMacro(const char* title, int max)
{
    UndoRedoMacroStep macro(title);
    trim(max);
    undoStack.push(macro);
    ++changeCount;
}

int UndoManager::beginStep(const char* title, int max)
{
    if (level != 1 || blocked)
        return 2;
    emptyRedo();
    if (groups.length() > 0 && undoStack.length() > 0)
        return 0;
    dropEmptyTops();
    pushMacro(title, max);
    return 0;
}

int UndoManager::beginGroup(const char* title, int max, int* handle)
{
    *handle = -1;
    if (level != 1)
        return 2;
    emptyRedo();
    const int h = groups.length() > 0 ? groups.last() + 1 : 1;
    groups.append(h);
    *handle = h;
    if (groups.length() > 1)
        return 0;
    pushMacro(title, max);
    return 0;
}

int UndoManager::endGroup(int handle)
{
    int rc = 0;
    if (handle == 0) {
        groups.truncate(0);
    } else {
        const int i = groups.find(handle);
        if (i < 0)
            rc = 5;
        else
            groups.truncate(i);
    }
    if (groups.length() == 0 && blocked) {
        emptyUndo();
        emptyRedo();
        blocked = 0;
    }
    return rc;
}

void UndoManager::clearAll()
{
    emptyUndo();
    emptyRedo();
    if (groups.length() > 0)
        blocked = 1;
}

void UndoManager::drop(int n)
{
    if (n == 0)
        return;
    for (int i = 0; i < n && undoStack.length() > 0; ++i) {
        deleteSteps(*undoStack.top(), 0);
        undoStack.pop();
        --changeCount;
    }
    emptyRedo();
}

int UndoManager::close(int reset)
{
    dropEmptyTops();
    if (changeCount == 0)
        return 0;
    if (!theKemHelper())
        return 0;
    IUnknown* source = theApplication();
    if (FAILED(kemFireSimpleEvent("ModelChange", 3, source, 0)))
        return 0;
    if (reset)
        changeCount = 0;
    return 1;
}

// A step recorded with no macro step open gets one with the default title.
void UndoManager::openDefault()
{
    beginStep(yr_undo_make_title(0, 20).c_str(), yr_undo_max_steps());
    changed = 1;
}

int UndoManager::addStep(UndoStep* step)
{
    if (level != 1 || blocked) {
        delete step;
        return 2;
    }
    if (undoStack.length() == 0)
        openDefault();
    undoStack.top()->append(step);
    return 0;
}

UndoStep* UndoManager::findStep(int op, yrw_area_s* area, int start, int* index)
{
    if (level != 1 || blocked)
        return nullptr;
    if (undoStack.length() == 0)
        openDefault();
    return undoStack.top()->find(op, area, start, index);
}

int UndoManager::anyStepWithOp(int op) const
{
    for (const UndoStack* s : {&undoStack, &redoStack})
        for (int i = 0; i < s->length(); ++i)
            if (s->item(i)->find(op, nullptr, 0, nullptr))
                return 1;
    return 0;
}

int UndoManager::undoRun(int n, PList<yrw_area_s*>* touched, List<int>& rebuild)
{
    endGroup(0);
    return run(true, n, touched, rebuild);
}

int UndoManager::redoRun(int n, PList<yrw_area_s*>* touched, List<int>& rebuild)
{
    return run(false, n, touched, rebuild);
}

int UndoManager::run(bool undo, int n, PList<yrw_area_s*>* touched, List<int>& rebuild)
{
    UndoStack& from = undo ? undoStack : redoStack;
    UndoStack& to = undo ? redoStack : undoStack;
    if (from.length() == 0)
        return 6;
    int& flag = undo ? undoing : redoing;
    flag = 1;
    int rc = 0;
    for (int k = 0; k < n && from.length() > 0 && rc == 0; ++k) {
        UndoRedoMacroStep macro = *from.top();
        const int count = macro.count();
        // Undo takes the steps last first, redo first first.
        auto at = [&](int j) { return macro.step(undo ? count - 1 - j : j); };
        int done = 0;
        for (; done < count; ++done) {
            UndoStep* s = at(done);
            s->hook(yrw_area_inquire(), rebuild);
            rc = undo ? s->revert() : s->reapply();
            if (rc)
                break;
            if (touched && touched->find(s->area()) < 0)
                touched->append(s->area());
        }
        if (rc) {
            // Put back what this macro step already changed, so that it
            // can be run again as a whole.
            int back = 0;
            for (int j = done - 1; j >= 0 && back == 0; --j)
                back = undo ? at(j)->reapply() : at(j)->revert();
            if (back) {
                deleteSteps(*from.top(), undo ? 0 : 1);
                from.pop();
                emptyRedo();
            }
            break;
        }
        from.pop();
        if (undo)
            --changeCount;
        else
            ++changeCount;
        to.push(macro);
    }
    flag = 0;
    return rc;
}
