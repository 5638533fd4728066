// The billing bridge's answer with product details: a JSON array of objects with the
// string members "mSku", "mType", "mPrice", "mTitle" and "mDescription".
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "game/store/PurchaseCatalogue.h"

class MarketItemDetailCallback {
  public:
    // Parses the answer; nothing (with a log line) when it is not JSON or not an array. An
    // element that is not an object, or a member that is absent or not a string, leaves
    // those fields empty.
    static std::optional<std::vector<ItemDetailBean>> parseItemDetails(const std::string& json);
    // A non-empty parsed list replaces the data center's details and rewrites an open store.
    static void itemDetailCallback(const std::string& json);
};
