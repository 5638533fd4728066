#include "game/store/MarketItemDetailCallback.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include "engine/core/Log.h"
#include "game/data/DataCenter.h"
#include "game/data/DataScreens.h"

namespace {

// A string member into field; an absent member leaves it empty, one of another kind too,
// with a log line.
void readMember(const rapidjson::Value& object, const char* name, std::string& field,
                rapidjson::SizeType index) {
    const auto member = object.FindMember(name);
    if (member == object.MemberEnd()) {
        return;
    }
    if (!member->value.IsString()) {
        engine::log("Product detail %u: \"%s\" is not a string; left empty", index, name);
        return;
    }
    field.assign(member->value.GetString(), member->value.GetStringLength());
}

}  // namespace

std::optional<std::vector<ItemDetailBean>> MarketItemDetailCallback::parseItemDetails(
    const std::string& json) {
    rapidjson::Document doc;
    doc.Parse<rapidjson::kParseIterativeFlag>(json.data(), json.size());
    if (doc.HasParseError()) {
        engine::log("Parse json failed %s", rapidjson::GetParseError_En(doc.GetParseError()));
        return std::nullopt;
    }
    if (!doc.IsArray()) {
        engine::log("Product details are not a JSON array; ignored");
        return std::nullopt;
    }
    std::vector<ItemDetailBean> details;
    for (rapidjson::SizeType i = 0; i < doc.Size(); ++i) {
        engine::log("Parse count %u", i);
        const rapidjson::Value& element = doc[i];
        if (!element.IsObject()) {
            engine::log("Product detail %u is not an object; skipped", i);
            continue;
        }
        ItemDetailBean bean;
        readMember(element, "mSku", bean.mSku, i);
        readMember(element, "mType", bean.mType, i);
        readMember(element, "mPrice", bean.mPrice, i);
        readMember(element, "mTitle", bean.mTitle, i);
        readMember(element, "mDescription", bean.mDescription, i);
        // Without a product id the entry can describe nothing, so it must not displace
        // details that do.
        if (bean.mSku.empty()) {
            engine::log("Product detail %u has no product id; skipped", i);
            continue;
        }
        details.push_back(std::move(bean));
    }
    return details;
}

void MarketItemDetailCallback::itemDetailCallback(const std::string& json) {
    std::optional<std::vector<ItemDetailBean>> details = parseItemDetails(json);
    if (!details) {
        return;
    }
    if (details->empty()) {
        engine::log("Product details held no product; the previous details stay");
        return;
    }
    DataCenter::getInstance()->setItemDetails(std::move(*details));
    // Only an open store needs its rows rewritten, and only installed screens open one.
    if (DataScreens* screens = DataScreens::installed()) {
        screens->reloadPurchaseItem();
    }
}
