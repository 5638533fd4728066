// Feeds arbitrary bytes to the host's billing sandbox as its settings file
// ("billing_sandbox.txt"). Whatever the bytes, the answer is one of the three, and it is
// the one the file's first word names.
#include <cctype>
#include <sstream>

#include "FuzzSupport.h"
#include "host/BillingSandbox.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    fuzzing::quietEngine();
    const std::string input = fuzzing::text(bytes, size);
    const host::BillingSandbox::Mode mode = host::BillingSandbox::parseMode(input, "fuzz.txt");
    std::istringstream in(input);
    std::string word;
    in >> word;
    for (char& c : word) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    const host::BillingSandbox::Mode expected = word == "decline" ? host::BillingSandbox::Mode::Decline
                                                : word == "never" ? host::BillingSandbox::Mode::Never
                                                                  : host::BillingSandbox::Mode::Approve;
    if (mode != expected) {
        __builtin_trap();
    }
    return 0;
}
