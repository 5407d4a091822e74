#pragma once

#include "ElfDynamic.h"
#include "ElfSymbols.h"

#include <optional>
#include <string>

namespace loader {

// Why the relocations (the dynamic ones, the PLT's and the relative ones of DT_RELR) would
// make the system loader write outside the library's writable memory (any of its memory when
// it asks for text relocations), look up a symbol past the table, or call an address outside
// the library's code (an indirect function's resolver); or why a function it calls as the
// library loads and unloads (DT_INIT, DT_FINI and their arrays, whose entries relocations
// write) would lie outside the library's code. A relocation of a type this machine's loader
// does not know is the loader's to refuse, after looking its symbol up.
std::optional<std::string> relocationsFault(const LoadedImage &image, const DynamicEntries &entries,
                                            const SymbolTable &table);

} // namespace loader
