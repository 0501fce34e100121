// The DWG/DXF exchange component is not built yet: it is absent.
#include "ui/views/dwg_component.h"

int dwgComponentCreated()
{
    return 0;
}
