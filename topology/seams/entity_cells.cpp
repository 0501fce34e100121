#include "topology/seams/entity_cells.h"

// No topology tags yet: no entity stands for a cell.
int sget_rel_cell(int)
{
    return 0;
}
