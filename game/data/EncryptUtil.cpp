#include "game/data/EncryptUtil.h"

int EncryptUtil::encrypt(std::string& text, int start, int end, char key) {
    // end is compared without sign, so -1 fails as well.
    if (start < 0 || static_cast<size_t>(static_cast<unsigned>(end)) >= text.size() || start > end) {
        return -1;
    }
    // A plain byte loop over the buffer, which the compiler vectorises (saves run on every spin).
    unsigned char* bytes = reinterpret_cast<unsigned char*>(text.data());
    const unsigned char k = static_cast<unsigned char>(key);
    for (size_t i = static_cast<size_t>(start), last = static_cast<size_t>(end); i <= last; ++i) {
        bytes[i] ^= k;
    }
    return 0;
}

int EncryptUtil::encryptString(std::string& text, char key) {
    return encrypt(text, 0, static_cast<int>(text.size()) - 1, key);
}

int EncryptUtil::decryptString(std::string& text, char key) {
    return encryptString(text, key);
}
