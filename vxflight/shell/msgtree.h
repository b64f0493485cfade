#pragma once
// Language texts: every text the game shows or speaks is named by a message
// key. The texts of the loaded language files live in one binary search tree
// ordered by byte-wise key comparison; a later file merges over the earlier
// ones (keys equal without regard to case are the same key).
//
// Language files are 8-bit Windows-1252 text in the working folder:
// "KEY text" lines, with continuations, nested {} comments and quoted texts.

#include <cstddef>

// A node of the tree. While a file is merged the nodes form a sorted list
// through `right` (next); `left` is the smaller-keys link of the tree.
struct MsgNode {
    MsgNode* right;
    MsgNode* left;
    char* key;
    char* text;
};

// Longest line of a language file, in characters.
constexpr int LANG_LINE_MAX = 1023;

// The text of a message key; the key pointer itself when no text has it.
const char* msg_lookup(const char* key);

// Loads language file `index` (0 "LANGUAGE.LNG", 1 "GERMAN.LNG", ...,
// 9 "LANG9.LNG"; other indices "LANGUAGE.LNG") unless it is the one loaded
// last. A file that cannot be opened is fatal: "Cannot load <file>", exit -1.
void lang_select(int index);
// Merges a language file of the working folder into the texts: 0 on success,
// 1 when it cannot be opened (the texts stay as they were).
int lang_read(const char* file_name);
// The file name of a language index.
const char* lang_file_name(int index);
// Index of the language loaded last, -1 while none.
int lang_loaded_index();

// Forgets the tree without freeing it (program start); loaded index -1.
void msgtree_reset();
// Frees every text; loaded index -1.
void msgtree_free();

// The parts of the tree's work, for inspection.
MsgNode* msgtree_root();
// Links the tree into a sorted list through `right` (left links cleared);
// returns its first node.
MsgNode* msgtree_flatten(MsgNode* root);
// Builds a balanced tree from a sorted list of `count` nodes; returns the root.
MsgNode* msgtree_balance(MsgNode* first, int count);

// Reads one line of a language file held in memory from `*pos` into `line`
// (LANG_LINE_MAX + 1 characters) by the line rules; returns its length, or -1
// when the data is used up.
int lang_read_line(const char* data, size_t size, size_t* pos, char* line);
