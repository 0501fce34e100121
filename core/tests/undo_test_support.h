// A small document owning an undo manager, and a step that logs what is
// done to it, for the tests of the undo manager and the identity step.
#pragma once

#include "automation/document_model/kv_document.h"
#include "model/undo/undo.h"
#include "model/undo/undo_manager.h"

#include <string>
#include <vector>

class TestDocument : public KvDocument {
public:
    UndoManager manager{this};
    int modifiedCalls = 0;
    std::vector<int> statesWhenModified; // yr_undo_inq_state at each mark

    UndoManager* undoManager() override { return &manager; }
    void setModified(int, int) override
    {
        ++modifiedCalls;
        statesWhenModified.push_back(yr_undo_inq_state());
    }
};

// Logs "revert X", "reapply X", "discard X 0/1" and "delete X"; fails a
// revert or reapply while told to. Reverting twice in a row is a fault the
// log shows as "double revert X".
class LogStep : public UndoStep {
public:
    LogStep(std::string name, std::vector<std::string>& log, yrw_area_s* area = nullptr)
        : UndoStep(1000, area), name_(std::move(name)), log_(log)
    {
    }
    ~LogStep() override { log_.push_back("delete " + name_); }

    int failRevert = 0;
    int failReapply = 0;
    std::vector<int> states;

    int revert() override
    {
        states.push_back(yr_undo_inq_state());
        if (failRevert) {
            log_.push_back("fail revert " + name_);
            return failRevert;
        }
        log_.push_back((reverted_ ? "double revert " : "revert ") + name_);
        reverted_ = true;
        return 0;
    }
    int reapply() override
    {
        states.push_back(yr_undo_inq_state());
        if (failReapply) {
            log_.push_back("fail reapply " + name_);
            return failReapply;
        }
        log_.push_back((reverted_ ? "reapply " : "double reapply ") + name_);
        reverted_ = false;
        return 0;
    }
    void discard(int side) override { log_.push_back("discard " + name_ + " " + std::to_string(side)); }

private:
    std::string name_;
    std::vector<std::string>& log_;
    bool reverted_ = false;
};
