// What the geometry exchange functions ask of the documents collection,
// which is not built yet.
#pragma once

// Closes every document that nothing outside the collection holds; the
// number closed.
int kvReleaseUnheldDocuments();
