/*
 * Keeps the game's texts in a binary search tree of malloc'd nodes and answers lookups by key.
 * Selecting a language reads its file, flattens the tree into a sorted list, replaces or inserts
 * one node for each usable line, and then builds a balanced tree from the list again. The list is
 * itself a valid search tree that leans only to the right, so lookups and freeing work in either
 * shape. The root and the index of the loaded language are shared by all of this.
 */
#include "vxflight/shell/msgtree.h"

#include "host/win/files.h"
#include "vxflight/shell/vxflight.h"
#include "vxflight/shell/vxmain.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

MsgNode* tree_root = nullptr;
int loaded_index = -1;

const char* const language_files[10] = {
    "LANGUAGE.LNG", "GERMAN.LNG", "FRENCH.LNG", "SPANISH.LNG", "ITALIAN.LNG",
    "RUSSIAN.LNG",  "LANG6.LNG",  "LANG7.LNG",  "LANG8.LNG",   "LANG9.LNG",
};

// Folds ASCII letters only; accented bytes of the 8-bit text stay distinct in upper and lower
// case.
char fold(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Copies n bytes and adds the terminator. The caller owns the result and must release it with
// free, as free_nodes does.
char* copy_text(const char* s, size_t n, int line)
{
    char* p = static_cast<char*>(std::malloc(n + 1));
    if (!p) {
        alloc_failed("Msgtree", line);
        return nullptr;
    }
    std::memcpy(p, s, n);
    p[n] = '\0';
    return p;
}

void free_nodes(MsgNode* node)
{
    // Iterative over the right spine, recursive on the left: a flattened
    // list does not recurse at all.
    while (node) {
        free_nodes(node->left);
        MsgNode* next = node->right;
        std::free(node->key);
        std::free(node->text);
        std::free(node);
        node = next;
    }
}

void flatten_into(MsgNode* node, std::vector<MsgNode*>& out)
{
    while (node) {
        flatten_into(node->left, out);
        out.push_back(node);
        node = node->right;
    }
}

MsgNode* build(MsgNode** run, int n)
{
    if (n <= 0)
        return nullptr;
    if (n == 1) {
        run[0]->left = run[0]->right = nullptr;
        return run[0];
    }
    if (n == 2) {
        run[0]->left = nullptr;
        run[0]->right = run[1];
        run[1]->left = run[1]->right = nullptr;
        return run[0];
    }
    // The right part gets the larger share: 10 nodes give mid 4, so 4 go left and 5 right. Three
    // nodes need their own case, because (3 - 2) / 2 is 0 and would leave a chain.
    int mid = n == 3 ? 1 : (n - 2) / 2;
    MsgNode* root = run[mid];
    root->left = build(run, mid);
    root->right = build(run + mid + 1, n - mid - 1);
    return root;
}

// A bar does not open a quoted text under a menu key, so there it stays part of the text.
bool is_quote(char c, bool menu_key)
{
    return c == '"' || c == '\'' || c == '/' || c == '\\' || c == '`' || (c == '|' && !menu_key);
}

}  // namespace

int lang_read_line(const char* data, size_t size, size_t* pos, char* line)
{
    size_t p = *pos;
    if (p >= size) {
        line[0] = '\0';
        return -1;
    }
    int n = 0;
    int depth = 0;   // open comment braces
    while (p < size) {
        char c = data[p++];
        if (c == '\\' && p < size && (data[p] == '\n' || data[p] == '\r')) {
            ++p;   // the escaped line end vanishes with its backslash
            continue;
        }
        // With CR LF line ends the LF comes back as an empty line of length 0, which lang_read
        // skips.
        if (c == '\n' || c == '\r' || c == '\0') {
            if (depth > 0) {
                depth = 0;   // an unclosed comment ends here; the line goes on
                continue;
            }
            break;
        }
        // Braces are removed before lang_read looks at quotes, so they act inside quoted texts
        // too: "a{b{c}d}e" gives "ae".
        if (c == '{') {
            ++depth;
            continue;
        }
        if (depth > 0) {
            if (c == '}')
                --depth;
            continue;
        }
        line[n++] = c;
        // Stops while the terminator still fits; the remaining characters come back from the next
        // call.
        if (n == LANG_LINE_MAX)
            break;
    }
    line[n] = '\0';
    *pos = p;
    return n;
}

// The match is exact, case included. The returned text belongs to the tree and is valid only until
// a later file replaces it or the tree is freed.
const char* msg_lookup(const char* key)
{
    if (!key)
        return key;
    const MsgNode* node = tree_root;
    while (node) {
        int c = std::strcmp(key, node->key);
        if (c == 0)
            return node->text;
        node = c < 0 ? node->left : node->right;
    }
    return key;
}

MsgNode* msgtree_root() { return tree_root; }

MsgNode* msgtree_flatten(MsgNode* root)
{
    // The order is collected first, because relinking overwrites the right links that the walk
    // follows.
    std::vector<MsgNode*> order;
    flatten_into(root, order);
    for (size_t i = 0; i < order.size(); ++i) {
        order[i]->left = nullptr;
        order[i]->right = i + 1 < order.size() ? order[i + 1] : nullptr;
    }
    return order.empty() ? nullptr : order[0];
}

MsgNode* msgtree_balance(MsgNode* first, int count)
{
    std::vector<MsgNode*> run;
    MsgNode* prev = nullptr;
    for (MsgNode* n = first; n && static_cast<int>(run.size()) < count; n = n->right) {
        n->left = prev;   // the list's previous link, replaced by the build
        prev = n;
        run.push_back(n);
    }
    return build(run.data(), static_cast<int>(run.size()));
}

int lang_read(const char* file_name)
{
    MsgNode* first = msgtree_flatten(tree_root);
    // Set before the file is opened, since flattening has already changed the links; a failed open
    // leaves every text reachable.
    tree_root = first;

    std::string data;
    if (!file_name || !files_read_all(file_name, data))
        return 1;

    std::vector<char> line(LANG_LINE_MAX + 1);
    size_t pos = 0;
    int count = 0;
    // Each key's node by its folded key (the first in list order, as a walk
    // of the list would find it): a file of thousands of keys is not
    // compared key by key against every one read before.
    const auto folded = [](const char* k, size_t n) {
        std::string f(k, n);
        for (char& c : f)
            c = fold(c);
        return f;
    };
    std::unordered_map<std::string, MsgNode*> by_key;
    for (MsgNode* n = first; n; n = n->right) {
        by_key.emplace(folded(n->key, std::strlen(n->key)), n);
        ++count;
    }

    int len;
    while ((len = lang_read_line(data.data(), data.size(), &pos, line.data())) >= 0) {
        const char* s = line.data();
        if (len == 0 || s[0] == ' ' || s[0] == '\t' || s[0] == '#')
            continue;
        // Only a space ends the key; a tab before it would become part of the key.
        const char* blank = std::strchr(s, ' ');
        if (!blank)
            continue;   // a key without a text
        std::string key(s, static_cast<size_t>(blank - s));

        // The text: blanks skipped, then a quoted text or the rest of the line.
        const char* t = blank;
        while (*t == ' ' || *t == '\t')
            ++t;
        const char* text_begin = t;
        const char* text_end;
        bool menu_key = key.compare(0, 5, "MENU_") == 0;
        if (*t && is_quote(*t, menu_key)) {
            text_begin = t + 1;
            // The closing mark must be the same character as the opening one. Without it the text
            // runs to the line's end, trailing blanks included.
            const char* close = std::strchr(text_begin, *t);
            text_end = close ? close : text_begin + std::strlen(text_begin);
        } else {
            text_end = t + std::strlen(t);
            while (text_end > text_begin && (text_end[-1] == ' ' || text_end[-1] == '\t'))
                --text_end;
        }

        const std::string key_folded = folded(key.data(), key.size());
        const auto found = by_key.find(key_folded);
        MsgNode* node = found == by_key.end() ? nullptr : found->second;
        char* text = copy_text(text_begin, static_cast<size_t>(text_end - text_begin), __LINE__);
        if (!text)
            return 1;
        // Only the text changes; the key keeps its first spelling, so the node's place in the
        // order still holds.
        if (node) {
            std::free(node->text);
            node->text = text;
            continue;
        }
        node = static_cast<MsgNode*>(std::malloc(sizeof(MsgNode)));
        if (!node) {
            std::free(text);
            alloc_failed("Msgtree", __LINE__);
            return 1;
        }
        node->key = copy_text(key.data(), key.size(), __LINE__);
        if (!node->key) {
            std::free(text);
            std::free(node);
            return 1;
        }
        node->text = text;
        node->left = nullptr;
        // In front of the first node whose key is greater or equal.
        MsgNode** link = &first;
        while (*link && std::strcmp((*link)->key, node->key) < 0)
            link = &(*link)->right;
        node->right = *link;
        *link = node;
        by_key.emplace(key_folded, node);
        ++count;
        // Kept current after each insertion, so that an early return on failed allocation loses no
        // node.
        tree_root = first;
    }

    tree_root = msgtree_balance(first, count);
    return 0;
}

const char* lang_file_name(int index)
{
    return (index >= 1 && index <= 9) ? language_files[index] : language_files[0];
}

int lang_loaded_index() { return loaded_index; }

// Texts of the previous language are not cleared: a key absent from the new file keeps its old
// text.
void lang_select(int index)
{
    if (index == loaded_index)
        return;
    const char* name = lang_file_name(index);
    if (lang_read(name) != 0) {
        char message[300];
        std::snprintf(message, sizeof message, "Cannot load %s", name);
        fatal_error(message);
        std::exit(-1);
    }
    loaded_index = index;
}

void msgtree_reset()
{
    tree_root = nullptr;
    loaded_index = -1;
}

void msgtree_free()
{
    free_nodes(tree_root);
    // Clearing the root makes a second call harmless and lets lookups return their keys.
    tree_root = nullptr;
    loaded_index = -1;
}
