#include "game/data/EncryptUtil.h"

int EncryptUtil::encrypt(std::string& text, int start, int end, char key) {
    // end is compared without sign, so -1 fails as well.
    if (start < 0 || static_cast<size_t>(static_cast<unsigned>(end)) >= text.size() || start > end) {
        return -1;
    }
    for (int i = start; i <= end; ++i) {
        text[static_cast<size_t>(i)] = static_cast<char>(text[static_cast<size_t>(i)] ^ key);
    }
    return 0;
}

int EncryptUtil::encryptString(std::string& text, char key) {
    return encrypt(text, 0, static_cast<int>(text.size()) - 1, key);
}

int EncryptUtil::decryptString(std::string& text, char key) {
    return encryptString(text, key);
}
