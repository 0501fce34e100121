// Members of the application object that belong to later parts (the
// documents collection): each answers "not implemented" and changes
// nothing.

#include "core/app/application.h"

HRESULT CApplication::get_Documents(IDocuments** out)
{
    if (out)
        *out = nullptr;
    return E_NOTIMPL;
}

