// Without a documents collection there is no document to close.
#include "exchange/seams/documents.h"

int kvReleaseUnheldDocuments()
{
    return 0;
}
