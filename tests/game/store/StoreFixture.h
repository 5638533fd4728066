// A fresh game state for the purchase flow: a listener that records what it hears and the
// pay analytics events the host is sent.
#pragma once

#include <string>
#include <vector>

#include "RecordingListener.h"
#include "engine/core/NativeBridge.h"
#include "game/app/SceneManager.h"
#include "game/services/HostCallbacks.h"
#include "game/services/HostInterface.h"
#include "game/store/MarketPurchase.h"
#include "game/store/MarketPurchaseCallback.h"
#include "game/store/PurchaseCatalogue.h"
#include "game/store/PurchaseListener.h"
#include "support/GameFixture.h"

class StoreFixture : public GameFixture {
  protected:
    struct Event {
        std::string name;
        std::string params;
    };

    void SetUp() override {
        GameFixture::SetUp();
        engine::NativeBridge::registerStaticMethod(
            HostInterface::kAnalyticsClass, "recording", "(Ljava/lang/String;Ljava/lang/String;)V",
            [this](const engine::NativeArgs& a) {
                events.push_back({std::get<std::string>(a[0]), std::get<std::string>(a[1])});
            });
        MarketPurchase::installCallbacks();
    }
    void TearDown() override {
        {
            engine::LogCapture quiet;
            SceneManager::destroyInstance();
        }
        engine::NativeBridge::reset();
        GameFixture::TearDown();
    }

    static std::string id(const std::string& suffix) { return purchase_catalogue::productId(suffix); }

    // The exported callback, as the host calls it.
    static void hostAnswers(const std::string& productId, bool success) {
        Java_com_vedrix_client_marketbilling_BillingController_jniPurchaseCallback(
            nullptr, nullptr, productId.c_str(), success);
    }
    static void hostDetails(const char* json) {
        Java_com_vedrix_client_marketbilling_BillingController_jniItemsDetailCallback(nullptr, nullptr, json);
    }

    std::vector<std::string> eventNames() const {
        std::vector<std::string> names;
        for (const Event& e : events) {
            names.push_back(e.name);
        }
        return names;
    }

    // Keeps the flow's log lines out of the test output; tests read theirs with their own.
    engine::LogCapture quiet;
    std::vector<Event> events;
    RecordingListener listener;
};
