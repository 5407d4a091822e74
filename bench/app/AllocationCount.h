#pragma once

// Counts the heap allocations (malloc, calloc, realloc and the aligned kinds,
// operator new through them) that any thread makes while work runs, and tells
// those the OpenGL driver makes inside a call into it from the rest: the
// program's own and its toolkit's. The benchmark binary that links this file
// has every allocation of the process pass through it.

#include <functional>
#include <string>

struct Allocations
{
    int ours = 0;      // made outside the OpenGL driver: the program's and the toolkit's
    int driver = 0;    // made inside a call into the OpenGL driver
    std::string first; // where the first of ours was made: its caller's symbol and library
};

// Counts what work allocates. Not reentrant: one count at a time.
Allocations countAllocations(const std::function<void()> &work);
