#pragma once
// The effect definitions of "zksfx.ini".

class EffectIniTree {
public:
    static EffectIniTree& Global();
    // Reads the effect-definition file into the tree. Definitions are not
    // parsed yet: this only marks the tree as read.
    static void Read(EffectIniTree& tree) { tree.read = true; }

    bool read = false;
};
