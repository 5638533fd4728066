// The order ids of purchases already credited, kept in a store key of their own
// ("PAYORDERS") so the six saved groups keep their format. The billing service delivers a
// purchase again until the game confirms it (a kill between crediting and confirming, or
// before crediting at all, brings it back at the next start); an order id found here is
// confirmed again without being credited a second time.
//
// Stored form: the JSON object {"orders":["id",...]} in credit order, scrambled like the
// groups. The ids are kept for good: purchases are few, and a billing service may deliver
// an old order again at any time.
#pragma once

#include <string>
#include <vector>

namespace purchase_orders {

inline constexpr const char* kStoreKey = "PAYORDERS";

// Every order id credited so far, oldest first. A damaged key reads as empty, with a log
// line (then a purchase still pending could be credited again; none is lost).
std::vector<std::string> credited();
bool isCredited(const std::string& orderId);
// Adds orderId and saves the key (through the data center's saves, so an open SaveBatch
// stores it together with the balances it paid).
void markCredited(const std::string& orderId);

}  // namespace purchase_orders
