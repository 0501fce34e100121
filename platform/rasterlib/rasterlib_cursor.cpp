#include "rasterlib/rasterlib_cursor.h"

namespace {
int cursorShape = 0;
int bells = 0;
} // namespace

void gr_s_cursor(int shape)
{
    cursorShape = shape;
}

void gr_s_arrow_cursor()
{
    cursorShape = 0;
}

void gr_bell(int)
{
    ++bells;
}

int gr_q_cursor()
{
    return cursorShape;
}

int gr_q_bells()
{
    return bells;
}

void gr_cursor_reset()
{
    cursorShape = 0;
    bells = 0;
}

namespace {
int repaints = 0;
} // namespace

void gr_flush_repaint()
{
    ++repaints;
}

int gr_q_repaints()
{
    return repaints;
}
