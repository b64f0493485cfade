// The coastal height table, the ground spot and the surface marks.
#include "terrain/pte2.h"

void pte2InitCoastalHeights() {}

void pte2FreeMarks(Pte2Planet* planet)
{
    if (planet) planet->marks = nullptr;
}

// Until the ground spot is drawn it has no template.
void pte2InitGroundSpot() {}

// Until the surface marks are drawn none is selected.
void pte2SelectMarks() {}

// Until the ground spot is built there is nothing under the viewer to draw.
void pte2DrawGroundSpot() {}
