// The component object of the DWG/DXF exchange, owned by the views layer.
#pragma once

// Non-zero once the component object of the DWG/DXF exchange exists.
int dwgComponentCreated();
