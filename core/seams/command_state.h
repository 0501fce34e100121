// The current command as the input wait leaves it for the command loop. The
// variables are defined with the command loop; the input wait sets them.
#pragma once

extern int cmdNumber;
extern int cmdTable;
extern int cmdKey;
extern int cmdCode; // bits 0-7 handler slot, 18-20 context class, 21 keep selection echo, 22 profile editing
