#pragma once
// The display adapters the renderer can create its device on, found once
// before the game's window opens.

class AdapterList {
public:
    // Builds the list. With no usable adapter the process ends with exit
    // code 1; until adapters are enumerated it returns with the list empty.
    static void Enumerate();
};
