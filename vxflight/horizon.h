#pragma once
// The star background.

// Re-seeds the star background (a random direction and 1,024 stars).
void horizon_reset_stars();
