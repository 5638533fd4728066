// Feeds arbitrary bytes to the billing bridge's product-detail answer. Whatever the bytes,
// the parser must not crash; an answer it refuses must leave the details as they were, and
// every detail it keeps must name a product.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/KeyValueStore.h"
#include "engine/core/Log.h"
#include "game/data/DataCenter.h"
#include "game/store/MarketItemDetailCallback.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    static engine::MemoryKeyValueStore store;
    static const bool quiet = [] {
        engine::setLogSink([](const std::string&) {});
        engine::setUserDefault(&store);
        return true;
    }();
    (void)quiet;

    DataCenter* data = DataCenter::getInstance();
    const ItemDetailBean previous{"previous", "inapp", "$1.00", "", ""};
    data->setItemDetails({previous});

    const std::string text(reinterpret_cast<const char*>(bytes), size);
    const auto parsed = MarketItemDetailCallback::parseItemDetails(text);
    MarketItemDetailCallback::itemDetailCallback(text);

    const std::vector<ItemDetailBean> details = data->getItemDetails();
    if (!parsed || parsed->empty()) {
        if (details.size() != 1 || details[0].mSku != previous.mSku) {
            __builtin_trap();
        }
        return 0;
    }
    if (details.size() != parsed->size()) {
        __builtin_trap();
    }
    for (const ItemDetailBean& detail : details) {
        if (detail.mSku.empty()) {
            __builtin_trap();
        }
    }
    return 0;
}
