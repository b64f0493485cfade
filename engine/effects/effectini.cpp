#include "engine/effects/effectini.h"

EffectIniTree& EffectIniTree::Global()
{
    static EffectIniTree tree;
    return tree;
}
