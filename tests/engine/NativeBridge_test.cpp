/*
 * Checks a registry that connects calls by class name, method name and JNI-style signature to C++
 * handlers. Static methods and callbacks are registered first and then called or delivered with a
 * list of typed arguments, which must match the signature before the handler runs. The tables are
 * reached through static functions and outlive a test, so the fixture empties them after each one.
 * Most handlers only record what they receive, which lets the tests tell a refused call from one
 * that ran.
 */
#include "engine/core/NativeBridge.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"

using engine::NativeArgs;
using engine::NativeBridge;
using engine::NativeKind;

namespace {

// The tests of parseSignature and exportedName do without this fixture, as they register nothing.
class NativeBridgeTest : public ::testing::Test {
  protected:
    void TearDown() override { NativeBridge::reset(); }
};

}  // namespace

TEST(NativeBridgeSignature, ParsesTheKindsTheBridgeCarries) {
    struct Case {
        const char* signature;
        bool valid;
        std::vector<NativeKind> kinds;
    };
    const Case cases[] = {
        {"()V", true, {}},
        {"(II)V", true, {NativeKind::Int, NativeKind::Int}},
        {"(IJIIFLjava/lang/String;)V",
         true,
         {NativeKind::Int, NativeKind::Long, NativeKind::Int, NativeKind::Int, NativeKind::Float,
          NativeKind::String}},
        {"(Ljava/lang/String;Z)V", true, {NativeKind::String, NativeKind::Bool}},
        {"(Ljava/lang/String;Ljava/lang/String;)V", true, {NativeKind::String, NativeKind::String}},
        {"", false, {}},
        {"()", false, {}},
        {"()I", false, {}},   // no call returns a value
        {"(D)V", false, {}},  // double is not carried
        {"(Ljava/lang/Object;)V", false, {}},
        {"(Ljava/lang/String)V", false, {}},  // unterminated class name
        {"(I)VV", false, {}},
        {"I)V", false, {}},
    };
    for (const Case& c : cases) {
        const auto kinds = NativeBridge::parseSignature(c.signature);
        // A valid signature without arguments gives an empty list, which is not the same as the
        // missing value an invalid one gives.
        EXPECT_EQ(kinds.has_value(), c.valid) << c.signature;
        // Both conditions are needed: a wrongly refused signature has no list to read, and a
        // wrongly accepted one has no expected list.
        if (kinds && c.valid) {
            EXPECT_EQ(*kinds, c.kinds) << c.signature;
        }
    }
}

TEST_F(NativeBridgeTest, MethodsAreFoundByClassNameAndSignature) {
    std::vector<std::string> calls;
    ASSERT_TRUE(NativeBridge::registerStaticMethod(
        "a/Host", "recording", "(Ljava/lang/String;)V",
        [&](const NativeArgs& a) { calls.push_back("one:" + std::get<std::string>(a[0])); }));
    // Same class and name as the method above but another signature, so it is added beside it and
    // does not replace it.
    ASSERT_TRUE(NativeBridge::registerStaticMethod(
        "a/Host", "recording", "(Ljava/lang/String;Ljava/lang/String;)V", [&](const NativeArgs& a) {
            calls.push_back("two:" + std::get<std::string>(a[0]) + "," + std::get<std::string>(a[1]));
        }));

    engine::LogCapture log;
    EXPECT_TRUE(NativeBridge::callStaticVoidMethod("a/Host", "recording", "(Ljava/lang/String;)V",
                                                   {std::string("x")}));
    EXPECT_TRUE(NativeBridge::callStaticVoidMethod("a/Host", "recording",
                                                   "(Ljava/lang/String;Ljava/lang/String;)V",
                                                   {std::string("y"), std::string("z")}));
    // Another class, name or signature is a different method, and missing.
    EXPECT_FALSE(NativeBridge::callStaticVoidMethod("b/Host", "recording", "(Ljava/lang/String;)V",
                                                    {std::string("x")}));
    // The name must match in full; the start of a registered name finds nothing.
    EXPECT_FALSE(
        NativeBridge::callStaticVoidMethod("a/Host", "record", "(Ljava/lang/String;)V", {std::string("x")}));
    EXPECT_FALSE(NativeBridge::callStaticVoidMethod("a/Host", "recording", "(I)V", {int32_t{1}}));
    EXPECT_EQ(calls, (std::vector<std::string>{"one:x", "two:y,z"}));
    // A missing method is the caller's to report.
    EXPECT_EQ(log.text(), "");

    engine::NativeMethodInfo info;
    ASSERT_TRUE(NativeBridge::getStaticMethodInfo(info, "a/Host", "recording", "(Ljava/lang/String;)V"));
    EXPECT_EQ(info.argumentKinds, std::vector<NativeKind>{NativeKind::String});
    // Removes just the overload with this signature. The one with two strings has to be found
    // afterwards.
    NativeBridge::unregisterStaticMethod("a/Host", "recording", "(Ljava/lang/String;)V");
    EXPECT_FALSE(NativeBridge::getStaticMethodInfo(info, "a/Host", "recording", "(Ljava/lang/String;)V"));
    EXPECT_TRUE(NativeBridge::getStaticMethodInfo(info, "a/Host", "recording",
                                                  "(Ljava/lang/String;Ljava/lang/String;)V"));
}

TEST_F(NativeBridgeTest, TypedArgumentsArriveInOrder) {
    NativeArgs received;
    NativeBridge::registerStaticMethod("a/Host", "saveDataToParse", "(IJIIFLjava/lang/String;)V",
                                       [&](const NativeArgs& a) { received = a; });
    // The long is above the 32-bit range, so cutting it to an int on the way would show, and the
    // negative int would show a lost sign.
    const NativeArgs sent{int32_t{7}, int64_t{3000000000}, int32_t{-5}, int32_t{2},
                          19.99f,     std::string("a@b")};
    ASSERT_TRUE(
        NativeBridge::callStaticVoidMethod("a/Host", "saveDataToParse", "(IJIIFLjava/lang/String;)V", sent));
    // The elements are variants, so this compares the kind of each argument as well as its value.
    EXPECT_EQ(received, sent);
}

TEST_F(NativeBridgeTest, ArgumentsThatDoNotMatchTheSignatureAreRefused) {
    int calls = 0;
    NativeBridge::registerStaticMethod("a/Host", "watchRewardVideo", "(II)V",
                                       [&](const NativeArgs&) { ++calls; });
    // None, too few, a wrong kind, too many, and a string in place of an int. Number and kinds
    // must match exactly; nothing is converted, not even the text "1".
    const NativeArgs wrong[] = {
        {},
        {int32_t{1}},
        {int32_t{1}, int64_t{2}},  // a long where an int is expected
        {int32_t{1}, int32_t{2}, int32_t{3}},
        {std::string("1"), int32_t{2}},
    };
    for (const NativeArgs& args : wrong) {
        // A new capture for each case, so every refusal has to log its own message naming the full
        // method.
        engine::LogCapture log;
        EXPECT_FALSE(NativeBridge::callStaticVoidMethod("a/Host", "watchRewardVideo", "(II)V", args));
        EXPECT_TRUE(log.contains("a/Host.watchRewardVideo(II)V")) << log.text();
    }
    EXPECT_EQ(calls, 0);
}

TEST_F(NativeBridgeTest, UnsupportedSignaturesAreNotRegistered) {
    engine::LogCapture log;
    EXPECT_FALSE(NativeBridge::registerStaticMethod("a/Host", "m", "(D)V", [](const NativeArgs&) {}));
    // The signature is valid here; the registration is refused because there is no handler to
    // call.
    EXPECT_FALSE(NativeBridge::registerStaticMethod("a/Host", "m", "()V", nullptr));
    EXPECT_TRUE(log.contains("cannot be registered"));
    engine::NativeMethodInfo info;
    // A refused registration must leave no entry behind.
    EXPECT_FALSE(NativeBridge::getStaticMethodInfo(info, "a/Host", "m", "(D)V"));
}

TEST_F(NativeBridgeTest, AMethodMayCallBackIntoTheBridge) {
    bool refreshed = false;
    NativeBridge::registerCallback("a/Host", "afterRateRefresh", "()V",
                                   [&](const NativeArgs&) { refreshed = true; });
    // This handler runs while the outer call is still in progress and enters the bridge again.
    // Holding a non-recursive lock around a handler would make this test hang.
    NativeBridge::registerStaticMethod("a/Host", "rateGame", "()V", [](const NativeArgs&) {
        NativeBridge::deliverCallback("a/Host", "afterRateRefresh", "()V");
    });
    EXPECT_TRUE(NativeBridge::callStaticVoidMethod("a/Host", "rateGame", "()V"));
    // Checked straight after the call returns, so both handlers have to run before
    // callStaticVoidMethod comes back.
    EXPECT_TRUE(refreshed);
}

TEST_F(NativeBridgeTest, CallbacksReachTheirHandlerByClassNameAndSignature) {
    std::vector<std::string> got;
    ASSERT_TRUE(NativeBridge::registerCallback("a/Host", "rewardCredits", "(II)V", [&](const NativeArgs& a) {
        got.push_back("reward " + std::to_string(std::get<int32_t>(a[0])) + " " +
                      std::to_string(std::get<int32_t>(a[1])));
    }));
    ASSERT_TRUE(NativeBridge::registerCallback(
        "b/Billing", "jniPurchaseCallback", "(Ljava/lang/String;Z)V", [&](const NativeArgs& a) {
            got.push_back("buy " + std::get<std::string>(a[0]) + (std::get<bool>(a[1]) ? " ok" : " failed"));
        }));
    EXPECT_TRUE(
        NativeBridge::deliverCallback("a/Host", "rewardCredits", "(II)V", {int32_t{2}, int32_t{5000}}));
    EXPECT_TRUE(NativeBridge::deliverCallback("b/Billing", "jniPurchaseCallback", "(Ljava/lang/String;Z)V",
                                              {std::string("pack.coins1"), false}));
    {
        // Another class or signature has no handler; arguments of the wrong kinds call nothing.
        engine::LogCapture log;
        EXPECT_FALSE(
            NativeBridge::deliverCallback("b/Host", "rewardCredits", "(II)V", {int32_t{1}, int32_t{1}}));
        EXPECT_FALSE(NativeBridge::deliverCallback("a/Host", "rewardCredits", "(I)V", {int32_t{1}}));
        // The handler exists but gets one argument instead of two, so this is logged as a mismatch
        // and not as a missing handler.
        EXPECT_FALSE(NativeBridge::deliverCallback("a/Host", "rewardCredits", "(II)V", {int32_t{1}}));
        EXPECT_TRUE(log.contains("rewardCredits has no handler")) << log.text();
        EXPECT_TRUE(log.contains("a/Host.rewardCredits(II)V: the arguments do not match")) << log.text();
    }
    // Holds just the two good deliveries, in the order they were made; the three refused ones left
    // no trace.
    EXPECT_EQ(got, (std::vector<std::string>{"reward 2 5000", "buy pack.coins1 failed"}));

    // Callbacks and static methods are separate tables; reset empties both.
    engine::NativeMethodInfo info;
    // The same class, name and signature are registered as a callback at this point, yet the
    // lookup among static methods finds nothing.
    EXPECT_FALSE(NativeBridge::getStaticMethodInfo(info, "a/Host", "rewardCredits", "(II)V"));
    // This callback is removed by its full key, and the reset below clears the one that remains.
    // Neither may be delivered afterwards.
    NativeBridge::unregisterCallback("b/Billing", "jniPurchaseCallback", "(Ljava/lang/String;Z)V");
    NativeBridge::reset();
    engine::LogCapture log;
    EXPECT_FALSE(NativeBridge::deliverCallback("a/Host", "rewardCredits", "(II)V", {int32_t{2}, int32_t{1}}));
    EXPECT_FALSE(NativeBridge::deliverCallback("b/Billing", "jniPurchaseCallback", "(Ljava/lang/String;Z)V",
                                               {std::string("x"), true}));
    EXPECT_TRUE(log.contains("jniPurchaseCallback has no handler"));
    EXPECT_EQ(got.size(), 2u);
}

TEST_F(NativeBridgeTest, CallbacksWithoutAHandlerOrASignatureAreRefused) {
    engine::LogCapture log;
    EXPECT_FALSE(NativeBridge::registerCallback("a/Host", "m", "(D)V", [](const NativeArgs&) {}));
    EXPECT_FALSE(NativeBridge::registerCallback("a/Host", "m", "()V", nullptr));
    // The message names class, method and signature together, which tells apart overloads that
    // share a name.
    EXPECT_TRUE(log.contains("Native callback a/Host.m(D)V cannot be registered")) << log.text();
}

TEST(NativeBridgeNames, ExportedNamesFollowTheClassPath) {
    // The JNI naming scheme: "Java_", the class path with its slashes turned into underscores,
    // another underscore and the method name.
    EXPECT_EQ(NativeBridge::exportedName("org/example/Billing", "jniPurchaseCallback"),
              "Java_org_example_Billing_jniPurchaseCallback");
    // A class without a package has no slashes to replace, and the rest of the scheme stays the
    // same.
    EXPECT_EQ(NativeBridge::exportedName("Host", "rewardCredits"), "Java_Host_rewardCredits");
}
