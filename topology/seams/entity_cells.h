// What other subsystems ask of the topology tags about an entity.
#pragma once

// The topology cell the entity stands for (the last of its related cells),
// 0 when it has none or it cannot be read.
int sget_rel_cell(int handle);
