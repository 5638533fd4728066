// Start-up installation of the resource scrambler: the two key words from the build
// settings, the file layer's unscrambling read hook and the scrambler of encryptFile.
#pragma once

#include <string>

class ResourceKeys {
  public:
    // Called by the start-up handler before anything reads a resource.
    static void install();
    // The key words the game is built with.
    static unsigned long globalKeyWord();
    static unsigned long deviceKeyWord();
    // True for a file that ships scrambled: its extension (from its last "." on) is exactly
    // ".png", ".jpg", ".jpeg" or ".txt".
    static bool isScrambled(const std::string& filename);
    // The read hook: unscrambles such a file's bytes with the global instance, leaves any
    // other file as read.
    static std::string unscramble(const std::string& filename, std::string bytes);
    // Scrambles a file in place with the global instance (resource preparation).
    static bool encryptFile(const std::string& path);
};
