// The data side of the social features: the host's answer after a connection
// (logInFbCallback) with its login reward, level catch-up or upload, and the invitation
// reward. No screens: the popups call these, and the start-up installs the callback.
#pragma once

class FbShareListener;

class SocialLogin {
  public:
    static constexpr unsigned kLoginReward = 500000;
    static constexpr unsigned kInviteReward = 20000;
    // The highest level the host may report; -1 means it holds no copy.
    static constexpr int kHighestLevel = 160;

    // Points the bridge's logInFbCallback at onLogInFbCallback. Done at start-up.
    static void install();
    // The host's answer: the login reward when flag is false and remoteLevel >= 0; then the
    // catch-up to a higher remote level with its unlocks, else the upload of the local state.
    // A remoteLevel outside -1..160 changes nothing and logs one line.
    static void onLogInFbCallback(int remoteLevel, bool flag);
    // Pays the invitation reward if it is still available (true) and tells the listener.
    static bool payInviteReward(FbShareListener* listener);
};
