#pragma once

// Every key and every use of the mouse the program takes, where it takes them and what
// they do: what the keys window lists and the manual page tells.

#include <span>

struct KeyUse
{
    const char *keys; // as the keys window shows them: "Ctrl+S", "Shift+arrow keys"
    const char *does;
};

struct KeyPlace
{
    const char *where;
    std::span<const KeyUse> uses;
};

// In the order the keys window lists them.
std::span<const KeyPlace> keysAndMouse();
