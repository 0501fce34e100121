// A work area for one test, made without the document's object index (which
// other tests inspect) and freed at the end.
#pragma once

#include "exchange/workareas/work_area.h"

class TestArea {
public:
    explicit TestArea(int kind = 0)
    {
        yrw_area_s* previous = yrw_area_inquire();
        yrw_area_alloc(kind, &area_);
        if (previous)
            yrw_area_select(previous);
    }
    ~TestArea()
    {
        if (!area_)
            return;
        if (yrw_area_inquire() == area_ || yrw_area_top() == area_)
            yrw_area_roles_clear();
        yrw_area_free(area_);
    }
    TestArea(const TestArea&) = delete;
    TestArea& operator=(const TestArea&) = delete;
    yrw_area_s* area() const { return area_; }
    void setCurrent() const { yrw_area_select(area_); }

private:
    yrw_area_s* area_ = nullptr;
};
