#pragma once
// The block rule of every definition file: each block that opens with the
// header, in file order, read line by line up to its end tag.

#include <cstring>

#include "terrain/pte2.h"

// The lines of one block from the current position up to its end tag.
template <class LineFn>
void pte2ReadBlockLines(Pte2Stream* stream, const char* end_tag, LineFn&& line)
{
    for (;;) {
        const int n = pte2NextToken(stream);
        if (n < 0) return;
        if (n == 0) continue;
        if (std::strcmp(pte2Tokens[0], end_tag) == 0) return;
        line(stream);
    }
}

// From the start of the text, every block with `header` is read: its lines
// up to the one whose first token is `end_tag` (or the end of the text) go
// to `line` (lines without tokens are skipped). `line` gets the stream, so
// that a line may read the lines of an inner block itself.
template <class LineFn>
void pte2ReadBlocks(Pte2Stream* stream, const char* header, const char* end_tag, LineFn&& line)
{
    stream->pos = 0;
    while (pte2NextWord(header, stream) == 1) pte2ReadBlockLines(stream, end_tag, line);
}

// Whether the line's first token is the key.
inline bool pte2Key(const char* key)
{
    return std::strcmp(pte2Tokens[0], key) == 0;
}
