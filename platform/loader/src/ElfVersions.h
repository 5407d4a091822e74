#pragma once

#include "ElfDynamic.h"
#include "ElfSymbols.h"

#include <optional>
#include <string>

namespace loader {

// Why the version records would make the system loader read outside the library's memory,
// or fail its assertion that the file a needed version comes from is one the library depends
// on; or why the symbol versions would lie outside it. A record of an unknown format is the
// loader's to refuse: nothing after it is read. With symbol versions, sets the highest
// version index the records number in table; each symbol's version must not pass it
// (symbolFault checks that).
std::optional<std::string> versionsFault(const LoadedImage &image, const DynamicEntries &entries,
                                         SymbolTable *table);

} // namespace loader
