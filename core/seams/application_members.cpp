// The documents collection of the application object belongs to later
// parts: until then the application answers "not implemented" and changes
// nothing.

#include "core/seams/application_neighbours.h"

HRESULT applicationDocuments(IDocuments** out)
{
    if (out)
        *out = nullptr;
    return E_NOTIMPL;
}
