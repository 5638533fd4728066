// Feeds arbitrary bytes to the UI layout reader as a layout file. Whatever the bytes, it
// must not crash; a root widget it returns must be a whole tree (every child's parent is
// the node that holds it).
#include "FuzzSupport.h"
#include "engine/core/ui/layout/LayoutReader.h"
#include "engine/core/ui/widgets/Widget.h"

namespace {

void checkTree(const engine::Node* node, int depth) {
    if (depth > 10000) {
        __builtin_trap();
    }
    for (const engine::Node* child : node->getChildren()) {
        if (child->getParent() != node) {
            __builtin_trap();
        }
        checkTree(child, depth + 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    fuzzing::quietEngine();
    engine::ui::Widget* root = engine::ui::LayoutReader::getInstance()->widgetFromJsonString(
        fuzzing::text(bytes, size), "fuzz.json");
    if (root) {
        checkTree(root, 0);
    }
    fuzzing::drain();
    return 0;
}
