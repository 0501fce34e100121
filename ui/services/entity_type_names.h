// Entity type codes by their script names ("ET_POINT", "ET_CURVE", ...).
#pragma once

// The code of the entity type of that name (exact comparison); 0 for a name
// that does not begin with "ET_" or is not in the table.
int yr_entity_type_by_name(const char* name);
