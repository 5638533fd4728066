// The one-byte cipher of the saved groups: every byte combined with a key byte.
#pragma once

#include <string>

class EncryptUtil {
  public:
    // XORs bytes start..end (inclusive) with key; -1 and no change when the range is invalid.
    static int encrypt(std::string& text, int start, int end, char key);
    static int encryptString(std::string& text, char key);
    static int decryptString(std::string& text, char key);
};
