// Armatures on virtual time: movement and frame events at the frames the file gives, loops,
// callbacks that change what plays, bone poses and displays, and the data cache (sync,
// async, broken files).
#include <gtest/gtest.h>

#include "UiTestSupport.h"

namespace {

using engine::Armature;
using engine::ArmatureDataManager;
using engine::Bone;
using engine::MovementEventType;
using engine::Vec2;
using Strings = std::vector<std::string>;

// Gives the words the journals are compared with; the last return covers a value outside the three
// cases.
const char* typeName(MovementEventType type) {
    switch (type) {
        case MovementEventType::START:
            return "start";
        case MovementEventType::COMPLETE:
            return "complete";
        case MovementEventType::LOOP_COMPLETE:
            return "loop";
    }
    return "?";
}

class ArmatureTest : public uitest::UiFixture {
  protected:
    // The base fixture goes first because it sets up the engine the file is loaded into. A failed
    // assertion here keeps the test body from running.
    void SetUp() override {
        UiFixture::SetUp();
        ASSERT_TRUE(ArmatureDataManager::getInstance()->addArmatureFileInfo("popup.ExportJson"));
    }

    // An armature in the scene whose events go into the journal as "<frames since play>
    // what", the frame counted in game frames (60 a second; the file runs at 30).
    Armature* watched(const std::string& name) {
        Armature* armature = Armature::create(name);
        scene->addChild(armature);
        // Both callbacks are set before the caller plays anything, so the start event is caught
        // too.
        armature->getAnimation()->setMovementEventCallFunc(
            [this](Armature*, MovementEventType type, const std::string& id) {
                journal.push_back(std::to_string(framesSincePlay()) + " " + typeName(type) + " " + id);
            });
        armature->getAnimation()->setFrameEventCallFunc(
            [this](Bone* bone, const std::string& event, int origin, int current) {
                // Events that belong to no bone arrive with a null pointer and are written as "-".
                journal.push_back(std::to_string(framesSincePlay()) + " " + event + " " +
                                  (bone ? bone->getBoneName() : std::string("-")) + " " +
                                  std::to_string(origin) + "/" + std::to_string(current));
            });
        return armature;
    }
    // Has to be called right before play(), as the journal's frame numbers count from here.
    void markPlay() { playFrame = engine::Director::getInstance()->getTotalFrames(); }
    long framesSincePlay() const {
        // The frame total has not yet moved on while the first frame after play() sends its
        // events, so the difference is 0 there; adding 1 makes that frame number 1.
        return static_cast<long>(engine::Director::getInstance()->getTotalFrames() - playFrame) + 1;
    }

    uint64_t playFrame = 0;
};

TEST_F(ArmatureTest, MovementAndFrameEventsFireOnTheirFrames) {
    Armature* armature = watched("PopupAnim");
    EXPECT_EQ(armature->getAnimation()->getMovementCount(), 2u);
    markPlay();
    armature->getAnimation()->play("LevelUp_Anim");
    EXPECT_TRUE(journal.empty());  // nothing fires inside play()
    // Runs twice the movement's length, so an event repeated after the end would show up in the
    // journal.
    backend.advance(2.0);
    // 30 file frames at 30 per second: frame 15 after 0.5 s (30 game frames), 25 after 50,
    // the end after 60.
    EXPECT_EQ(journal,
              (Strings{"1 start LevelUp_Anim", "30 showLevelDataEvent effect_level_font_num 15/15",
                       "50 disLevelDataEvent effect_level_font_num 25/25", "60 complete LevelUp_Anim"}));
    EXPECT_TRUE(armature->getAnimation()->isComplete());
    EXPECT_EQ(armature->getAnimation()->getCurrentFrameIndex(), 30);
}

TEST_F(ArmatureTest, LoopingMovementsSendLoopCompleteAndReplayFrameZero) {
    Armature* armature = watched("PopupAnim");
    markPlay();
    armature->getAnimation()->play("BigWin_Anim");  // 12 frames: 0.4 s a loop
    backend.advance(1.0);
    // 12 file frames take 24 game frames, so loops end at 24 and 48. The event of frame 0 comes
    // again in the same game frame, after the loop event, and "half" at file frame 6 follows 12
    // game frames later, at 36 and 60.
    EXPECT_EQ(journal, (Strings{"1 start BigWin_Anim", "1 startEvent - 0/0", "12 half glow 6/6",
                                "24 loop BigWin_Anim", "24 startEvent - 0/0", "36 half glow 6/6",
                                "48 loop BigWin_Anim", "48 startEvent - 0/0", "60 half glow 6/6"}));
    EXPECT_TRUE(armature->getAnimation()->isPlaying());
}

TEST_F(ArmatureTest, LoopOverrideAndPlayWithIndex) {
    struct Case {
        int index;
        int loop;
        Strings ends;  // the movement events after start within 1 s
    };
    const Case cases[] = {
        {1, 0, {"complete"}},  // BigWin_Anim forced to play once
        {0, 1, {"loop"}},      // LevelUp_Anim (1 s) forced to loop: one loop in 1.5 s
    };
    Armature* armature = Armature::create("PopupAnim");
    scene->addChild(armature);
    for (const Case& c : cases) {
        Strings ends;
        // Set again for each case because it captures that round's list by reference; no frame may
        // run once the list is gone.
        armature->getAnimation()->setMovementEventCallFunc(
            [&](Armature*, MovementEventType type, const std::string&) {
                if (type != MovementEventType::START) {
                    ends.push_back(typeName(type));
                }
            });
        armature->getAnimation()->playWithIndex(c.index, -1, c.loop);
        // At 1.5 s the 0.4 s movement has ended long ago and must stay silent, while the 1 s one
        // has looped once and would loop again at 2 s.
        backend.advance(1.5);
        EXPECT_EQ(ends, c.ends) << "index " << c.index;
    }
}

TEST_F(ArmatureTest, CallbacksMayChainOrRemoveTheArmature) {
    Armature* armature = watched("PopupAnim");
    // Replaces the callbacks set by watched(), so these journal entries carry no frame numbers.
    armature->getAnimation()->setMovementEventCallFunc(
        [this](Armature* a, MovementEventType type, const std::string& id) {
            journal.push_back(std::string(typeName(type)) + " " + id);
            if (type == MovementEventType::COMPLETE && id == "LevelUp_Anim") {
                // Starts the next movement from inside the callback that reports the end of the
                // last; its events must follow as after a normal play().
                a->getAnimation()->play("BigWin_Anim", -1, 0);
            }
        });
    armature->getAnimation()->setFrameEventCallFunc([this](Bone*, const std::string& event, int, int) {
        journal.push_back(event);
        if (event == "half") {
            // Holds a reference across the removal, since the scene may have the last one and the
            // armature is still in the middle of its update.
            engine::RefPtr<Armature> self = static_cast<Armature*>(scene->getChildByName("PopupAnim"));
            self->removeFromParent();  // inside its own update
        }
    });
    armature->getAnimation()->play("LevelUp_Anim");
    backend.advance(3.0);
    // The journal ends at "half": once removed, the armature sends no complete event for
    // BigWin_Anim, although 3 s leave plenty of time for it.
    EXPECT_EQ(journal, (Strings{"start LevelUp_Anim", "showLevelDataEvent", "disLevelDataEvent",
                                "complete LevelUp_Anim", "start BigWin_Anim", "startEvent", "half"}));
    EXPECT_EQ(scene->getChildByName("PopupAnim"), nullptr);
}

TEST_F(ArmatureTest, BonesFollowTheirKeyframes) {
    Armature* armature = Armature::create("PopupAnim");
    scene->addChild(armature);
    Bone* glow = armature->getBone("glow");
    ASSERT_NE(glow, nullptr);
    EXPECT_EQ(glow->getOpacity(), 128);  // the base pose
    armature->getAnimation()->play("LevelUp_Anim");
    struct Case {
        int gameFrames;  // since play; two game frames per file frame
        Vec2 position;
        float scaleX;
        float rotation;
    };
    // In the third case, file frame 15 is half way between frames 10 and 20: y goes from 0 to 50
    // and gives 25, scale from 2 to 1 gives 1.5, and rotation from 90 to 0 gives 45.
    const Case cases[] = {
        {10, Vec2(50, 0), 1.5f, 45.0f},    // file frame 5: half way from 0 to 10
        {20, Vec2(100, 0), 2.0f, 90.0f},   // frame 10
        {30, Vec2(100, 25), 1.5f, 45.0f},  // frame 15: towards frame 20's base scale and rotation
        {50, Vec2(100, 50), 1.0f, 0.0f},   // frame 25: frame 20 does not tween, it holds
    };
    int stepped = 0;
    for (const Case& c : cases) {
        // Steps just the difference from the last case, so the table must stay in rising order of
        // frames.
        backend.stepFrames(c.gameFrames - stepped);
        stepped = c.gameFrames;
        SCOPED_TRACE(c.gameFrames);
        EXPECT_NEAR(glow->getPosition().x, c.position.x, 1e-3);
        EXPECT_NEAR(glow->getPosition().y, c.position.y, 1e-3);
        EXPECT_NEAR(glow->getScaleX(), c.scaleX, 1e-4);
        EXPECT_NEAR(glow->getRotation(), c.rotation, 1e-3);
    }
}

TEST_F(ArmatureTest, BonesCarryNodesBoundByTheGame) {
    Armature* armature = Armature::create("PopupAnim");
    scene->addChild(armature);
    Bone* bone = armature->getBone("effect_level_font_num");
    ASSERT_NE(bone, nullptr);
    // Both displays come from the file; the label then takes index 0 and is shown by changing to
    // that index.
    EXPECT_EQ(bone->getDisplayCount(), 2u);
    auto* label = engine::ui::TextBMFont::create("12", "test_font.fnt");
    bone->addDisplay(label, 0);
    bone->changeDisplayWithIndex(0, true);
    EXPECT_EQ(label->getParent(), bone);
    EXPECT_EQ(bone->getDisplayRenderNode(), label);

    // The movement hides the bone's display at frame 0 and shows display 0 from frame 15.
    armature->getAnimation()->play("LevelUp_Anim");
    // The pose of frame 0 is applied inside play() itself, before a frame has run, unlike the
    // events, which wait for the first update.
    EXPECT_EQ(label->getParent(), nullptr);
    // 29 game frames are file frame 14.5, just short of the key at 15; one more reaches it.
    backend.stepFrames(29);
    EXPECT_EQ(label->getParent(), nullptr);
    backend.stepFrames(1);
    EXPECT_EQ(label->getParent(), bone);

    bone->changeDisplayWithIndex(1, true);
    EXPECT_NE(bone->getDisplayRenderNode(), label);
    // Index -1 shows no display at all, and the bone is left without children.
    bone->changeDisplayWithIndex(-1, true);
    EXPECT_EQ(bone->getDisplayRenderNode(), nullptr);
    EXPECT_EQ(bone->getChildrenCount(), 0u);
}

TEST_F(ArmatureTest, AsyncLoadsCompleteOnLaterFramesWithProgress) {
    // Drops the data that SetUp loaded, so the popup file really has to be loaded again.
    ArmatureDataManager::destroyInstance();
    engine::LogCapture logs;
    std::vector<std::pair<std::string, float>> done;
    auto* manager = ArmatureDataManager::getInstance();
    manager->addArmatureFileInfoAsync("popup.ExportJson", [&](float p) { done.emplace_back("popup", p); });
    manager->addArmatureFileInfoAsync("missing.ExportJson",
                                      [&](float p) { done.emplace_back("missing", p); });
    EXPECT_TRUE(done.empty());
    EXPECT_EQ(manager->getArmatureData("PopupAnim"), nullptr);
    backend.stepFrame();
    ASSERT_EQ(done.size(), 1u);
    // Progress is the number of finished files over the number queued, and one file is finished
    // per frame: 1 of 2 gives 0.5, then 2 of 2 gives 1.
    EXPECT_EQ(done[0], (std::pair<std::string, float>{"popup", 0.5f}));
    EXPECT_NE(manager->getArmatureData("PopupAnim"), nullptr);
    backend.stepFrame();
    ASSERT_EQ(done.size(), 2u);
    // A file that cannot be read still answers and counts as finished, so the callback alone does
    // not mean success; the data has to be looked up.
    EXPECT_EQ(done[1], (std::pair<std::string, float>{"missing", 1.0f}));
    EXPECT_TRUE(logs.contains("cannot read armature file \"missing.ExportJson\""));
    EXPECT_EQ(manager->pendingAsyncLoads(), 0u);

    // A new batch counts from zero again; a file already loaded still answers later.
    manager->addArmatureFileInfoAsync("popup.ExportJson", [&](float p) { done.emplace_back("again", p); });
    EXPECT_EQ(done.size(), 2u);
    backend.stepFrame();
    ASSERT_EQ(done.size(), 3u);
    EXPECT_EQ(done[2].second, 1.0f);
}

TEST_F(ArmatureTest, BrokenFileEntriesAreLoggedAndSkipped) {
    engine::LogCapture logs;
    // The load as a whole succeeds: bad entries are dropped or repaired one by one and do not
    // reject the file.
    ASSERT_TRUE(ArmatureDataManager::getInstance()->addArmatureFileInfo("broken.ExportJson"));
    auto data = ArmatureDataManager::getInstance()->getArmatureData("Broken");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->bones.size(), 2u);
    // A parent that does not exist is cleared, and the bone itself stays.
    EXPECT_EQ(data->bones[1].parent, "");
    // The movement without a valid duration and the second one named "ok" are both dropped.
    ASSERT_EQ(data->movements.size(), 1u);
    const engine::MovementData& ok = data->movements[0];
    EXPECT_EQ(ok.timelines.at("a").size(), 1u);
    EXPECT_EQ(ok.timelines.count("ghost"), 0u);
    ASSERT_EQ(ok.events.size(), 1u);
    // The event stays in the movement even though it has no bone name.
    EXPECT_EQ(ok.events[0].bone, "");
    for (const char* piece :
         {"bone \"b\" has parent \"zz\"", "a bone without a name skipped", "bone \"a\" appears twice",
          "a keyframe without a valid \"frame\"", "timeline \"ghost\": no bone of that name",
          "names no known bone", "movement \"zero\": no valid \"duration\"", "movement \"ok\" appears twice",
          "an armature without a name skipped"}) {
        EXPECT_TRUE(logs.contains(piece)) << piece << "\n" << logs.text();
    }
}

TEST_F(ArmatureTest, UnknownArmaturesAndMovementsAreLoggedNotFatal) {
    engine::LogCapture logs;
    // An unknown name still gives an armature, not null, so callers have to ask hasData() to tell
    // the difference. Playing on it logs and does nothing.
    Armature* ghost = Armature::create("NoSuchArmature");
    ASSERT_NE(ghost, nullptr);
    scene->addChild(ghost);
    EXPECT_FALSE(ghost->hasData());
    ghost->getAnimation()->play("anything");
    ghost->getAnimation()->playWithIndex(0);
    EXPECT_EQ(ghost->getAnimation()->getMovementCount(), 0u);
    // An empty armature has no movement a caller could wait for.
    EXPECT_FALSE(ghost->getAnimation()->hasMovement("anything"));
    EXPECT_FALSE(ghost->getAnimation()->hasMovement(""));
    EXPECT_EQ(ghost->getBone("x"), nullptr);
    backend.advance(0.1);
    EXPECT_TRUE(logs.contains("no armature named \"NoSuchArmature\""));
    EXPECT_TRUE(logs.contains("no movement named \"anything\""));

    Armature* armature = Armature::create("drummode");
    EXPECT_TRUE(armature->getAnimation()->hasMovement("effect1"));
    EXPECT_FALSE(armature->getAnimation()->hasMovement("effect3"));
    // On an armature that has data, an unknown movement is logged with the armature's name, and
    // nothing starts to play.
    armature->getAnimation()->play("effect3");
    EXPECT_TRUE(logs.contains("Armature \"drummode\": no movement named \"effect3\""));
    EXPECT_FALSE(armature->getAnimation()->isPlaying());
}

TEST_F(ArmatureTest, RemovingAFileKeepsLiveArmaturesWorking) {
    // Created before the file is removed: the live armature goes on with the data it has, while a
    // lookup by name finds nothing.
    Armature* armature = watched("drummode");
    ArmatureDataManager::getInstance()->removeArmatureFileInfo("popup.ExportJson");
    EXPECT_EQ(ArmatureDataManager::getInstance()->getArmatureData("drummode"), nullptr);
    markPlay();
    armature->getAnimation()->play("effect2");
    backend.advance(0.5);
    // The movement takes 12 game frames, which is 6 file frames or 0.2 s.
    EXPECT_EQ(journal, (Strings{"1 start effect2", "12 complete effect2"}));
}

TEST_F(ArmatureTest, AnimationPausesWithTheNodeAndByItself) {
    Armature* armature = watched("PopupAnim");
    armature->getAnimation()->play("LevelUp_Anim");
    backend.stepFrames(10);
    armature->getAnimation()->pause();
    // 5 s is far more than the 1 s movement, so an animation that ignored the pause would be at
    // its end, frame 30.
    backend.advance(5.0);
    EXPECT_EQ(armature->getAnimation()->getCurrentFrameIndex(), 5);  // 10 updates of half a file frame
    armature->getAnimation()->resume();
    // After the frames above, the scene's reference is the one keeping the armature alive; without
    // this one the removal would free it.
    engine::RefPtr<Armature> keep(armature);
    armature->removeFromParentAndCleanup(false);  // off the scene: no updates
    backend.advance(5.0);
    EXPECT_EQ(armature->getAnimation()->getCurrentFrameIndex(), 5);
    scene->addChild(armature);
    backend.stepFrames(2);
    // Two game frames make one file frame, so it goes on from 5 to 6 with no jump for the time
    // spent off the scene.
    EXPECT_EQ(armature->getAnimation()->getCurrentFrameIndex(), 6);
}

}  // namespace
