#pragma once
// Mines, site patrols and sweeps.

struct dynamic;

// One frame of a patrol, mine-laying, sweep or search-and-rescue order
// (nothing for order 0). Without a region of the order and with the sweep
// timer run out the object walks its site path: it heads for the next site,
// and on reaching it tells the script, halts and (order LAY) lays a mine;
// at the end of the path it goes on to the next region of its mine-laying
// list, or home. With the sweep timer running a sweeper hunts the nearest
// object of its preferred class kind (rams it for kind 4).
void dynamic_mine_step(dynamic* obj);
