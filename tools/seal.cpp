// seal: puts the digest line in front of a text data file, or checks one.
//
//   seal sign FILE            seal FILE in place (through a new file renamed over it)
//   seal sign IN OUT          write a sealed copy of IN to OUT
//   seal verify FILE...       check sealed files; prints each payload offset
//
// Exit status 0 on success, 1 when a file fails, 2 on a usage error.

#include <cstdio>
#include <cstring>
#include <string>

#include "host/win/files.h"
#include "platform/digest.h"

namespace {

int usage()
{
    fprintf(stderr, "usage: seal sign FILE [OUT] | seal verify FILE...\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return usage();
    if (strcmp(argv[1], "sign") == 0) {
        if (argc != 3 && argc != 4)
            return usage();
        const char* out = argc == 4 ? argv[3] : argv[2];
        if (!DigestSignFileTo(argv[2], out)) {
            fprintf(stderr, "seal: cannot seal %s into %s\n", argv[2], out);
            return 1;
        }
        return 0;
    }
    if (strcmp(argv[1], "verify") == 0) {
        int status = 0;
        for (int i = 2; i < argc; ++i) {
            std::string content;
            if (!files_read_all(argv[i], content)) {
                fprintf(stderr, "seal: cannot read %s\n", argv[i]);
                status = 1;
                continue;
            }
            int offset = content.size() > 0x7FFFFFFF ? -1 : DigestVerifyBuffer(content.data(), int(content.size()));
            if (offset < 0) {
                printf("%s: verification failed\n", argv[i]);
                status = 1;
            } else {
                printf("%s: sealed, payload at %d\n", argv[i], offset);
            }
        }
        return status;
    }
    return usage();
}
