#pragma once
// What the model panels keep for the run and the file look-ups they use:
// the frame-sequence and video caches (one object per panel name, shared by
// every panel of that name) and the archive and folder searches.

#include <cstdint>
#include <vector>

class FrameSequenceTexture;
class VideoTexture;

// True when the member is found and read in the renderer's primary archive,
// else in its secondary one.
bool file_exists_in_archives(const char* name);
// The names of the working folder's files matching "*." + extension, as one
// block: a 32-bit count, then the names, each ending in a zero byte. Empty
// when nothing matches.
std::vector<uint8_t> file_list_by_extension(const char* extension);

// The cache entries of a panel name; null when the name has none.
FrameSequenceTexture* panel_sequence(const char* name);
VideoTexture* panel_video(const char* name);
// Entries in the two caches.
int panel_cache_size();
// Empties both caches (before the last renderer goes).
void panel_caches_clear();
