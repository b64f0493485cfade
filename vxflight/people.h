#pragma once
// Persons and crew speech.

// Release the list of preloaded models and the list of preloaded crew models.
void models_release_preloaded();
void models_release_crew();
