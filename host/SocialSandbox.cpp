/*
 * Simulates a social network whose answers are chosen by a settings file and an environment
 * variable. Login, app requests and the logInFacebook call read the settings afresh, so an edit
 * takes effect without a restart. What must last between calls is one profile row (login state,
 * remote level, reward flag), which methods read whole, change and store whole; without a database
 * memory_ takes its place. Session, user and request answers go out through SocialPlugin, while
 * logInFacebook answers through NativeBridge. State is stored before the answer is delivered, so
 * code reacting to an answer finds the new state.
 */
#include "host/SocialSandbox.h"

#include <sqlite3.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/NativeBridge.h"
#include "host/HostClasses.h"
#include "host/HostDatabase.h"

namespace host {

namespace {

// The CHECK on id allows a single profile row, which is what lets ensureProfile insert blindly and
// the other statements use id = 1.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS social_profile("
    "  id INTEGER PRIMARY KEY CHECK (id = 1), logged_in INTEGER NOT NULL, remote_level INTEGER NOT NULL,"
    "  reward_given INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS social_requests("
    "  id INTEGER PRIMARY KEY, time REAL NOT NULL, message TEXT NOT NULL, code INTEGER NOT NULL);";

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// bytes of non-ASCII text can be where char is signed.
std::string lower(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

// Carriage returns count as blanks because the settings file is read in binary, where Windows line
// ends keep theirs. For " ab \r", first is 1 and last is 2, so two characters remain; an all-blank
// text gives an empty string.
std::string trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) {
        return {};
    }
    const size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// Expects a lower-case word. An unknown word leaves mode untouched, so the caller keeps the value
// it had.
bool parseMode(const std::string& word, SocialSandbox::Mode& mode) {
    static const std::pair<const char*, SocialSandbox::Mode> kModes[] = {
        {"approve", SocialSandbox::Mode::Approve},
        {"decline", SocialSandbox::Mode::Decline},
        {"never", SocialSandbox::Mode::Never},
        {"offline", SocialSandbox::Mode::Offline},
    };
    for (const auto& [name, value] : kModes) {
        if (word == name) {
            mode = value;
            return true;
        }
    }
    return false;
}

}  // namespace

// The connection is borrowed: when the tables cannot be created the pointer is dropped, not
// closed, and the profile lives in memory_ from then on.
SocialSandbox::SocialSandbox(sqlite3* db, std::string dataFolder)
    : db_(db), dataFolder_(std::move(dataFolder)) {
    if (db_ && sqlite3_exec(db_, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK) {
        engine::log("Host social: %s; the social profile is not kept", sqlite3_errmsg(db_));
        db_ = nullptr;
    }
}

// Starts from the defaults, lets the file override them, then lets the environment variable
// override the mode alone. A bad value is logged and leaves the earlier setting in place.
SocialSandbox::Settings SocialSandbox::settings() const {
    Settings settings;
    std::string origin;
    if (!dataFolder_.empty()) {
        const std::filesystem::path file = std::filesystem::path(dataFolder_) / kSettingsFile;
        std::ifstream raw(file, std::ios::binary);
        // One byte more than the limit is requested, so a file of exactly kMaxSettingsBytes can be
        // told from a longer one. A missing file reads zero bytes and leaves the defaults.
        std::string text(kMaxSettingsBytes + 1, '\0');
        raw.read(text.data(), static_cast<std::streamsize>(text.size()));
        text.resize(static_cast<size_t>(raw.gcount()));
        if (text.size() > kMaxSettingsBytes) {
            engine::log("Host social: %s is longer than %zu bytes; the rest is not read",
                        file.string().c_str(), kMaxSettingsBytes);
            text.resize(kMaxSettingsBytes);
        }
        std::istringstream in(text);
        std::string line;
        bool first = true;
        // A name or e-mail is kept to its first kLongestValue bytes, cut before a
        // character's continuation bytes.
        auto bounded = [&file](const std::string& key, std::string value) {
            if (value.size() > kLongestValue) {
                size_t cut = kLongestValue;
                // UTF-8 continuation bytes have the form 10xxxxxx. If the cut falls on the second
                // byte of a two-byte character, it moves back one and the whole character is
                // dropped. value[cut] exists because the value is longer than kLongestValue.
                while (cut > 0 && (static_cast<unsigned char>(value[cut]) & 0xC0) == 0x80) {
                    --cut;
                }
                value.resize(cut);
                engine::log("Host social: the %s in %s is longer than %zu bytes; cut to \"%s\"", key.c_str(),
                            file.string().c_str(), kLongestValue, value.c_str());
            }
            return value;
        };
        while (in && std::getline(in, line)) {
            line = trimmed(line);
            if (line.empty() || line[0] == '#') {
                continue;
            }
            // The line is already trimmed, so the key is not empty. "name  Ann Lee" gives the key
            // "name" and the value "Ann Lee"; a line without blanks is all key with an empty
            // value.
            const size_t space = line.find_first_of(" \t");
            const std::string key = lower(line.substr(0, space));
            const std::string value = space == std::string::npos ? "" : trimmed(line.substr(space));
            // A bare mode word such as "offline" counts only on the first line that is neither
            // blank nor a comment. Further down it needs the "mode" key, or it is logged as an
            // unknown setting.
            if (first && value.empty() && parseMode(key, settings.mode)) {
                first = false;
                continue;
            }
            first = false;
            if (key == "mode") {
                if (!parseMode(lower(value), settings.mode)) {
                    engine::log("Host social: unknown mode \"%s\" in %s (approve, decline, never or offline)",
                                value.c_str(), file.string().c_str());
                }
            } else if (key == "name") {
                settings.name = bounded(key, value);
            } else if (key == "email") {
                settings.email = bounded(key, value);
            } else if (key == "request") {
                const std::string answer = lower(value);
                if (answer == "sent") {
                    settings.request = RequestAnswer::Sent;
                } else if (answer == "cancelled" || answer == "canceled") {
                    settings.request = RequestAnswer::Cancelled;
                } else if (answer == "error") {
                    settings.request = RequestAnswer::Error;
                } else {
                    engine::log("Host social: unknown request answer \"%s\" in %s (sent, cancelled or error)",
                                value.c_str(), file.string().c_str());
                }
            } else if (key == "remote_level") {
                char* end = nullptr;
                const long level = std::strtol(value.c_str(), &end, 10);
                // strtol reads an empty text as 0, hence the separate check. "12x" fails because
                // end stops at the x, and a number too big for long is clamped to a limit outside
                // the accepted range of -1 to 1000000.
                if (value.empty() || *end != '\0' || level < -1 || level > 1000000) {
                    engine::log("Host social: remote_level \"%s\" in %s is not a level", value.c_str(),
                                file.string().c_str());
                } else {
                    // Passed on as the host would; the game checks the range it can hold.
                    settings.remoteLevel = static_cast<int>(level);
                }
            } else {
                engine::log("Host social: unknown setting \"%s\" in %s", key.c_str(), file.string().c_str());
            }
        }
    }
    // Comes after the file so that the variable wins; an empty variable counts as unset.
    if (const char* env = std::getenv(kModeVariable); env && *env) {
        if (!parseMode(lower(trimmed(env)), settings.mode)) {
            engine::log("Host social: unknown mode \"%s\" in %s (approve, decline, never or offline)", env,
                        kModeVariable);
        }
    }
    return settings;
}

// The remote_level setting is only the seed of a new row. Once the row exists the insert is
// ignored, and later edits of that setting do not change the stored level.
void SocialSandbox::ensureProfile() {
    if (!db_) {
        return;
    }
    const int seed = settings().remoteLevel;
    runStatement(
        db_,
        "INSERT OR IGNORE INTO social_profile(id, logged_in, remote_level, reward_given) VALUES(1, 0, ?1, 0)",
        [&](sqlite3_stmt* s) { sqlite3_bind_int(s, 1, seed); });
}

// Reading may have to create the row first, which is why a const method casts its constness away.
// If the query yields no row, the caller gets a default Profile.
SocialSandbox::Profile SocialSandbox::profile() const {
    if (!db_) {
        return memory_;
    }
    const_cast<SocialSandbox*>(this)->ensureProfile();
    Profile profile;
    runStatement(db_, "SELECT logged_in, remote_level, reward_given FROM social_profile WHERE id = 1", {},
                 [&](sqlite3_stmt* s) {
                     profile.loggedIn = sqlite3_column_int(s, 0) != 0;
                     profile.remoteLevel = sqlite3_column_int(s, 1);
                     profile.rewardGiven = sqlite3_column_int(s, 2) != 0;
                 });
    return profile;
}

// Overwrites all three columns, so callers start from profile() and change what they need. The
// UPDATE would touch nothing without a row, so ensureProfile runs first.
void SocialSandbox::storeProfile(const Profile& profile) {
    if (!db_) {
        memory_ = profile;
        return;
    }
    ensureProfile();
    runStatement(
        db_, "UPDATE social_profile SET logged_in = ?1, remote_level = ?2, reward_given = ?3 WHERE id = 1",
        [&](sqlite3_stmt* s) {
            sqlite3_bind_int(s, 1, profile.loggedIn ? 1 : 0);
            sqlite3_bind_int(s, 2, profile.remoteLevel);
            sqlite3_bind_int(s, 3, profile.rewardGiven ? 1 : 0);
        });
}

bool SocialSandbox::isSessionActive() const {
    return profile().loggedIn;
}

// Approval stores the login first, so a listener that asks isSessionActive during the callback
// gets true, and reports the session before the user's details. The other modes leave the stored
// profile as it was, and Never delivers nothing. allowLoginInterface affects only the log line.
void SocialSandbox::login(bool allowLoginInterface) {
    const Settings s = settings();
    engine::log("Host social: login%s", allowLoginInterface ? " (login interface allowed)" : "");
    engine::SocialPlugin* plugin = engine::SocialPlugin::getInstance();
    switch (s.mode) {
        case Mode::Approve: {
            Profile p = profile();
            p.loggedIn = true;
            storeProfile(p);
            plugin->deliverSession(engine::SocialDelegate::kSessionOpened,
                                   "You are connected as " + s.name + ".");
            // user is a local whose address is passed on, so the pointer is good only until this
            // case ends.
            const engine::SocialUser user{"desktop-1", s.name, s.email};
            plugin->deliverUserDetails(0, "", &user);
            break;
        }
        case Mode::Decline:
            plugin->deliverSession(engine::SocialDelegate::kSessionFailed, "The player declined the login");
            break;
        case Mode::Offline:
            plugin->deliverSession(engine::SocialDelegate::kSessionFailed, "No network connection");
            break;
        case Mode::Never:
            break;
    }
}

// Offline outranks the configured request answer: with mode offline and request cancelled, the
// code is kRequestError. Decline and Never have no effect here, and neither does the login state.
// The request is recorded with its code before the answer goes out.
void SocialSandbox::sendAppRequest(const std::string& message) {
    const Settings s = settings();
    int code = engine::SocialDelegate::kRequestSent;
    std::string answer = "Your invitation was sent to your friends.";
    if (s.mode == Mode::Offline || s.request == RequestAnswer::Error) {
        code = engine::SocialDelegate::kRequestError;
        answer = "The invitation could not be sent";
    } else if (s.request == RequestAnswer::Cancelled) {
        code = engine::SocialDelegate::kRequestCancelled;
        answer = "The invitation was cancelled";
    }
    if (db_) {
        const double now = engine::clock().now();
        runStatement(db_, "INSERT INTO social_requests(time, message, code) VALUES(?1, ?2, ?3)",
                     [&](sqlite3_stmt* st) {
                         sqlite3_bind_double(st, 1, now);
                         sqlite3_bind_text(st, 2, message.data(), static_cast<int>(message.size()),
                                           SQLITE_STATIC);
                         sqlite3_bind_int(st, 3, code);
                     });
    }
    engine::log("Host social: app request answered %d", code);
    engine::SocialPlugin::getInstance()->deliverSendRequest(code, answer, {});
}

// Clears the login flag alone. The remote level and the reward flag stay, so a later login does
// not make the reward look new again.
void SocialSandbox::logout() {
    Profile p = profile();
    p.loggedIn = false;
    storeProfile(p);
    engine::log("Host social: logged out");
}

// Gives no callback when the player is logged out or the mode is Offline; the settings are read
// only for a logged-in player.
void SocialSandbox::logInFacebook(bool flag) {
    engine::log("Host: logInFacebook(%s)", flag ? "true" : "false");
    Profile p = profile();
    if (!p.loggedIn || settings().mode == Mode::Offline) {
        return;
    }
    // The callback needs the flag as it was before this call: false the first time, true
    // afterwards. The new value is stored before delivery, so a repeated call from inside the
    // callback already sees true.
    const bool rewardGiven = p.rewardGiven;
    p.rewardGiven = true;
    storeProfile(p);
    engine::NativeBridge::deliverCallback(host_class::kActivity, host_callback::kLogInFbCallback,
                                          host_callback::kLogInFbCallbackSignature,
                                          {p.remoteLevel, rewardGiven});
}

// Takes over the level of the latest backup even if it is lower: 12 stored and 9 backed up leaves
// 9. While logged out the stored level does not change.
void SocialSandbox::backup(int starNum) {
    Profile p = profile();
    if (!p.loggedIn) {
        return;
    }
    p.remoteLevel = starNum;
    storeProfile(p);
}

// Lists the requests oldest first, or nothing without a database. The message is copied into the
// row because SQLite's text pointer does not outlast the step.
std::vector<SocialSandbox::RequestRow> SocialSandbox::requests() const {
    std::vector<RequestRow> rows;
    if (!db_) {
        return rows;
    }
    runStatement(
        db_, "SELECT time, message, code FROM social_requests ORDER BY id", {}, [&](sqlite3_stmt* s) {
            const unsigned char* text = sqlite3_column_text(s, 1);
            rows.push_back({sqlite3_column_double(s, 0), text ? reinterpret_cast<const char*>(text) : "",
                            sqlite3_column_int(s, 2)});
        });
    return rows;
}

}  // namespace host
