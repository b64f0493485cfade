// The mesh cache's look-ups by a key already in lower case: the model reader
// folds each mesh name once as it goes down the node tree, so that a node's
// key is its parent's chain and one more name, not a walk over its ancestors.
#pragma once

#include <string>

class Mesh;

// The chain of a node's key from its file name and mesh names, in lower
// case: the file name, ':', then each name from the root down, each
// followed by '.'.
void mesh_key_add_file(std::string& chain, const char* fileName);
void mesh_key_add_name(std::string& chain, const char* meshName);
// The lower-case key of a node's mesh: its chain and the mesh's counts and
// the renderer, as mesh_cache_key gives it, folded.
void mesh_key_finish(std::string& key, const Mesh* mesh);
// mesh_cache_find and mesh_cache_insert for a key in lower case.
Mesh* mesh_cache_find_folded(const std::string& key);
void mesh_cache_insert_folded(Mesh* mesh, std::string key);
