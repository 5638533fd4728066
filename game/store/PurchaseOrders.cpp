/*
 * Keeps the credited order ids as one JSON text in the store, with no copy in memory: each query
 * parses it again and each addition rewrites it whole. The purchase flow asks isCredited before
 * crediting, then calls markCredited inside the batch that saves the balances.
 */
#include "game/store/PurchaseOrders.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "game/data/DataCenter.h"

namespace purchase_orders {

std::vector<std::string> credited() {
    std::vector<std::string> ids;
    const std::string text = DataCenter::decodeData(kStoreKey);
    if (text.empty()) {
        return ids;
    }
    rapidjson::Document doc;
    // The iterative parser does not recurse, so deeply nested damaged text cannot exhaust the
    // stack.
    doc.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    // FindMember requires an object, so other values get a default iterator; the next test rejects
    // them before that iterator is compared.
    const auto orders = doc.IsObject() ? doc.FindMember("orders") : rapidjson::Value::MemberIterator();
    if (doc.HasParseError() || !doc.IsObject() || orders == doc.MemberEnd() || !orders->value.IsArray()) {
        engine::log("Saved key %s is damaged; no credited purchase order is known", kStoreKey);
        return ids;
    }
    for (const rapidjson::Value& id : orders->value.GetArray()) {
        if (id.IsString()) {
            ids.emplace_back(id.GetString(), id.GetStringLength());
        }
    }
    return ids;
}

bool isCredited(const std::string& orderId) {
    const std::vector<std::string> ids = credited();
    return std::find(ids.begin(), ids.end(), orderId) != ids.end();
}

void markCredited(const std::string& orderId) {
    std::vector<std::string> ids = credited();
    // A known id returns without saving, so the list holds no duplicates.
    if (std::find(ids.begin(), ids.end(), orderId) != ids.end()) {
        return;
    }
    ids.push_back(orderId);
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("orders");
    writer.StartArray();
    for (const std::string& id : ids) {
        // The explicit length keeps ids with embedded zero bytes whole. Adding B after A stores
        // {"orders":["A","B"]}.
        writer.String(id.data(), static_cast<rapidjson::SizeType>(id.size()));
    }
    writer.EndArray();
    writer.EndObject();
    DataCenter::encodeSaveData(kStoreKey, std::string(buffer.GetString(), buffer.GetSize()));
}

}  // namespace purchase_orders
