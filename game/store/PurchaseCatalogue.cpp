/*
 * Keeps the product tables as compile-time rows and expands them, on first use, into lists
 * carrying full product ids. The lookups scan those lists and return pointers into them: the ones
 * by catalogue id serve outgoing requests, the ones by product id serve the billing answers. The
 * lists are built once and handed out as const, so callers may hold the pointers but must not free
 * them.
 */
#include "game/store/PurchaseCatalogue.h"

#ifndef SLOTS_PACKAGE_PREFIX
#error "SLOTS_PACKAGE_PREFIX must name the store package prefix (a build setting)"
#endif

namespace purchase_catalogue {

namespace {

// Holds only literals, so the table can be constexpr; packs() adds the prefix to both suffixes.
// totalNum is stored, not computed from originNum and percent, so editing one leaves the others as
// they are. The largest, 800,000,000, still fits a 32-bit int.
struct PackRow {
    int id;
    int kind;
    const char* name;
    int originNum;
    int percent;
    int totalNum;
    const char* skuSuffix;
    const char* iosSkuSuffix;
    float price;
};

// The kind decides the balance credited: creditPack treats whatever is not kCoins as gems.
constexpr int kCoins = InappPurchaseItem::kCoins;
constexpr int kGems = InappPurchaseItem::kGems;

// The names and iOS suffixes do not always match the amounts: the amount credited is totalNum.
constexpr PackRow kPacks[] = {
    {1, kCoins, "50,000,000 credits", 200000000, 300, 800000000, "credit50000000",
     "slots_ios.credit800000000", 99.99f},
    {2, kCoins, "20,000,000 credits", 80000000, 200, 240000000, "credit20000000", "slots_ios.credit30000000",
     49.99f},
    {3, kCoins, "5,000,000 credits", 20000000, 150, 60000000, "credit5000000", "slots_ios.credit10000000",
     19.99f},
    {4, kCoins, "2,000,000 credits", 8000000, 100, 16000000, "credit2000000", "slots_ios.credit4000000",
     9.99f},
    {5, kCoins, "1,000,000 credits", 4000000, 50, 6000000, "credit1000000", "slots_ios.credit1000000", 4.99f},
    {6, kCoins, "200,000 credits", 800000, 25, 1000000, "credit200000", "slots_ios.credit200000", 1.99f},
    {11, kGems, "500 GEMS", 500, 60, 800, "gem500", "slots_ios.gem500", 99.99f},
    {12, kGems, "250 GEMS", 250, 50, 375, "gem250", "slots_ios.gem250", 49.99f},
    {13, kGems, "100 GEMS", 100, 40, 140, "gem100", "slots_ios.gem100", 19.99f},
    {14, kGems, "50 GEMS", 50, 30, 65, "gem50", "slots_ios.gem50", 9.99f},
    {15, kGems, "25 GEMS", 25, 20, 30, "gem25", "slots_ios.gem30", 4.99f},
    {16, kGems, "10 GEMS", 10, 0, 10, "gem10", "slots_ios.gem10", 1.99f},
};

// One suffix is enough because an offer uses the same product id for all stores. Unlike a pack, an
// offer can award coins and gems together.
struct OfferRow {
    int id;
    const char* name;
    int coinAward;
    int gemAward;
    const char* suffix;
    float price;
};

constexpr OfferRow kOffers[] = {
    {kFirstPurchaseId, "First Purchase", 1000000, 10, "firstpurchase", 0.99f},
    {kDiscount9_99Id, "Discount Portfolio", 6000000, 65, "discount9.99", 9.99f},
    {kDiscount19_99Id, "Discount Portfolio", 16000000, 140, "discount19.99", 19.99f},
};

}  // namespace

// A function-local static is built on the first call, so code running during static initialisation
// can use it too.
const std::string& packagePrefix() {
    static const std::string prefix = SLOTS_PACKAGE_PREFIX;
    return prefix;
}

// Suffixes may contain dots themselves: "slots_ios.gem500" becomes the prefix plus
// ".slots_ios.gem500", so an id cannot be split back at its last dot.
std::string productId(const std::string& suffix) {
    return packagePrefix() + "." + suffix;
}

const std::vector<InappPurchaseItem>& packs() {
    // The lambda runs once, and the language makes that first initialisation thread-safe. Later
    // calls return the same vector, which keeps the pointers from findPack valid.
    static const std::vector<InappPurchaseItem> list = [] {
        std::vector<InappPurchaseItem> out;
        for (const PackRow& r : kPacks) {
            // Values are matched to the members of InappPurchaseItem by position; swapping two
            // ints here would still compile and credit a wrong amount.
            out.push_back({r.id, r.kind, r.name, r.originNum, r.percent, r.totalNum, productId(r.skuSuffix),
                           productId(r.iosSkuSuffix), "", r.price});
        }
        return out;
    }();
    return list;
}

const std::vector<OnlyOncePurchaseItem>& offers() {
    static const std::vector<OnlyOncePurchaseItem> list = [] {
        std::vector<OnlyOncePurchaseItem> out;
        for (const OfferRow& r : kOffers) {
            const std::string id = productId(r.suffix);
            out.push_back({r.id, r.name, r.coinAward, r.gemAward, id, id, id, r.price});
        }
        return out;
    }();
    return list;
}

// Ids in the gap between the pages, such as 7, give nullptr, as do offer ids.
const InappPurchaseItem* findPack(int id) {
    for (const InappPurchaseItem& pack : packs()) {
        if (pack.id == id) {
            return &pack;
        }
    }
    return nullptr;
}

const OnlyOncePurchaseItem* findOffer(int id) {
    for (const OnlyOncePurchaseItem& offer : offers()) {
        if (offer.id == id) {
            return &offer;
        }
    }
    return nullptr;
}

const InappPurchaseItem* findPackByProductId(const std::string& productId) {
    // Refused before the scan, because an empty id would equal any id field left empty and credit
    // a pack nobody bought.
    if (productId.empty()) {
        return nullptr;
    }
    for (const InappPurchaseItem& pack : packs()) {
        // The answer may carry any store's id for the pack; all of them lead to the same amount.
        if (pack.sku == productId || pack.iosSku == productId || pack.otherSku == productId) {
            return &pack;
        }
    }
    return nullptr;
}

const OnlyOncePurchaseItem* findOfferByProductId(const std::string& productId) {
    if (productId.empty()) {
        return nullptr;
    }
    for (const OnlyOncePurchaseItem& offer : offers()) {
        // otherSku needs no test, since offers() fills all three ids from one string.
        if (offer.sku == productId || offer.iosSku == productId) {
            return &offer;
        }
    }
    return nullptr;
}

// Builds a new list of copies on each call, fifteen entries in all, so changing it does not touch
// the catalogue.
std::vector<PurchaseItem> buildPurchasableList() {
    std::vector<PurchaseItem> list;
    for (const InappPurchaseItem& pack : packs()) {
        list.push_back({pack.id, pack.sku, pack.iosSku, pack.otherSku});
    }
    for (const OnlyOncePurchaseItem& offer : offers()) {
        list.push_back({offer.id, offer.sku, offer.iosSku, offer.otherSku});
    }
    return list;
}

}  // namespace purchase_catalogue
