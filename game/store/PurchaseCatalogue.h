// The products the store sells: twelve regular packs of coins or gems and three one-time
// offers, with the product ids the billing service knows them by.
#pragma once

#include <string>
#include <vector>

// One regular pack.
struct InappPurchaseItem {
    int id = 0;    // 1-6 coin packs, 11-16 gem packs; 0 for "no such pack"
    int kind = 0;  // kCoins or kGems
    std::string name;
    int originNum = 0;  // amount before the bonus, shown in the store row
    int percent = 0;    // bonus in percent
    int totalNum = 0;   // amount credited on purchase
    std::string sku;
    std::string iosSku;
    std::string otherSku;
    float price = 0.0f;  // US dollars, added to the money-spent counter

    static constexpr int kCoins = 1;
    static constexpr int kGems = 2;
};

// One one-time offer; its three product ids are equal.
struct OnlyOncePurchaseItem {
    int id = 0;  // 100 first purchase, 101 and 102 discounts; 0 for "no such offer"
    std::string name;
    int coinAward = 0;
    int gemAward = 0;
    std::string sku;
    std::string iosSku;
    std::string otherSku;
    float price = 0.0f;
};

// An entry of the purchasable list sent to the billing bridge.
struct PurchaseItem {
    int id = 0;
    std::string sku;
    std::string iosSku;
    std::string otherSku;
};

// The store's description of one product, as the billing bridge reports it.
struct ItemDetailBean {
    std::string mSku;
    std::string mType;
    std::string mPrice;  // formatted by the store, shown as is
    std::string mTitle;
    std::string mDescription;
};

namespace purchase_catalogue {

inline constexpr int kFirstPurchaseId = 100;
inline constexpr int kDiscount9_99Id = 101;
inline constexpr int kDiscount19_99Id = 102;

// The store package prefix of every product id (a build setting).
const std::string& packagePrefix();
// prefix + "." + suffix.
std::string productId(const std::string& suffix);

// The twelve packs in catalogue order, and the three offers.
const std::vector<InappPurchaseItem>& packs();
const std::vector<OnlyOncePurchaseItem>& offers();

// The pack or offer with that catalogue id; nullptr when there is none.
const InappPurchaseItem* findPack(int id);
const OnlyOncePurchaseItem* findOffer(int id);
// The pack whose sku, iosSku or otherSku is productId (an empty id matches nothing).
const InappPurchaseItem* findPackByProductId(const std::string& productId);
// The offer whose first or second product id is productId.
const OnlyOncePurchaseItem* findOfferByProductId(const std::string& productId);

// The purchasable list: the packs in catalogue order, then the offers.
std::vector<PurchaseItem> buildPurchasableList();

}  // namespace purchase_catalogue
