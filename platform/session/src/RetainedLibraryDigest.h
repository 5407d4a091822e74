#pragma once

// The digest of the loaded bytes of the retained-mode library built with this program, made
// when that library is built (loader's library_digest): the only libd3drm.so the program
// loads. A copy damaged where no check of its form can see, a relocation that names another
// sound symbol or a pointer moved inside the library, has another.
const char *builtRetainedLibraryDigest();
