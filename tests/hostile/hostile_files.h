#pragma once

#include <vector>

// What a hostile player may leave in place of "matrix.txt": each case is a shell command run in
// the working folder, where a good position file lies, and what the board and the sample player
// must say about the result. Shared by the board's and the player's tests, so both face the
// same files.
struct HostileFile {
    const char* name;
    const char* command;
    // The reason of the walkover the board declares.
    const char* boardReason;
    // A part of the sample player's message on its standard error.
    const char* playerMessage;
    // Root may read a file without read permission, so the case shows nothing when run as root.
    bool failsOnlyForOthersThanRoot = false;
};

inline std::vector<HostileFile> hostileFiles() {
    return {
        {"sparse file of 100 GiB: not loaded whole", "truncate -s 100G matrix.txt",
         "matrix.txt is too large (over 1048576 bytes)", "is too large"},
        {"1 MiB and one byte of spaces: no position is that long",
         "head -c 1048577 /dev/zero | tr '\\000' ' ' > matrix.txt",
         "matrix.txt is too large (over 1048576 bytes)", "is too large"},
        {"link to /dev/zero: a device that never ends",
         "rm matrix.txt && ln -s /dev/zero matrix.txt", "matrix.txt is not a regular file",
         "is not a regular file"},
        {"named pipe without a writer: opening it must not block",
         "rm matrix.txt && mkfifo matrix.txt", "matrix.txt is not a regular file",
         "is not a regular file"},
        {"directory", "rm matrix.txt && mkdir matrix.txt", "matrix.txt is not a regular file",
         "is not a regular file"},
        {"dangling link", "rm matrix.txt && ln -s nowhere matrix.txt", "No input file",
         "cannot open"},
        {"file without read permission", "chmod 000 matrix.txt",
         "matrix.txt cannot be opened (Permission denied)", "cannot open", true},
        {"NUL bytes only", "head -c 4096 /dev/zero > matrix.txt", "Corrupted team symbol",
         "cannot be read"},
        {"NUL bytes as the board",
         "printf 'B 2 U\\r\\n0 29.5\\r\\n0 30.0\\r\\n' > matrix.txt && "
         "head -c 64 /dev/zero >> matrix.txt",
         "Bad symbol detected: \"\\x00\"", "ends before 64 board symbols"},
    };
}
