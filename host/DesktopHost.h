// The desktop stand-in for the host app. It registers every host method the game calls:
// ads and notifications are logged, analytics events (plain and timed) and remote backups
// are kept with their time in the host's own SQLite database, rating answers with the
// afterRateRefresh callback, a rewarded video answers with rewardCredits after a short wait
// (RewardVideo.h), the social network is a sandbox (SocialSandbox.h), and billing is a sandbox
// store (BillingSandbox.h) that answers through the billing callbacks and keeps a ledger.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/NativeBridge.h"
#include "host/BillingSandbox.h"
#include "host/RewardVideo.h"
#include "host/SocialSandbox.h"

struct sqlite3;

namespace host {

class DesktopHost {
  public:
    static constexpr const char* kDatabaseName = "host.sqlite";

    struct AnalyticsRow {
        double time = 0;   // engine clock seconds
        std::string kind;  // "event", "start" (timed event begins) or "stop"
        std::string event;
        std::string params;  // empty when the event came without parameters
    };
    struct BackupRow {
        double time = 0;
        int starNum = 0;
        int64_t coinNum = 0;
        int gemNum = 0;
        int buyTimes = 0;
        double buyNums = 0;
        std::string userEmail;
    };

    // Opens (creating) the host database. When it cannot be opened the host still answers
    // every call but keeps nothing, and says so once.
    explicit DesktopHost(const std::string& databasePath);
    ~DesktopHost();
    DesktopHost(const DesktopHost&) = delete;
    DesktopHost& operator=(const DesktopHost&) = delete;

    bool isOpen() const { return db_ != nullptr; }

    // Registers every host method in the bridge; uninstall (or destruction) removes them.
    void install();
    void uninstall();

    std::vector<AnalyticsRow> analytics() const;
    std::vector<BackupRow> backups() const;
    // The sandbox store behind the billing methods, with its ledger.
    BillingSandbox& billing() { return *billing_; }
    // The rewarded videos "playing" until their reward is paid.
    RewardVideo& rewardVideo() { return rewardVideo_; }
    // The social network stand-in behind the social plugin and "logInFacebook".
    SocialSandbox& social() { return *social_; }

    // Every host method the game may call, with this host's answer.
    struct Method {
        const char* className;
        const char* method;
        const char* signature;
        engine::NativeStaticMethod handler;
    };
    std::vector<Method> methodTable();

  private:
    void recordAnalytics(const char* kind, const std::string& event, const std::string* params);
    void recordBackup(const BackupRow& row);

    sqlite3* db_ = nullptr;
    std::string path_;
    bool installed_ = false;
    std::unique_ptr<BillingSandbox> billing_;
    std::unique_ptr<SocialSandbox> social_;
    RewardVideo rewardVideo_;
};

}  // namespace host
