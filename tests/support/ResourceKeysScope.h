// The file layer's read hook and scrambler put back at the end of a scope, whatever the test
// installed meanwhile: the game's resource keys (the unscrambling hook), which a launched
// game, the simulator and the demo install too. Without it a later test in the same program
// reads plain files through the unscrambling hook.
#pragma once

#include "engine/core/FileUtils.h"
#include "game/data/ResourceKeys.h"

class FileHooksScope {
  public:
    FileHooksScope()
        : hook_(engine::FileUtils::getInstance()->getReadHook()),
          scrambler_(engine::FileUtils::getInstance()->getScrambler()) {}
    ~FileHooksScope() {
        engine::FileUtils::getInstance()->setReadHook(hook_);
        engine::FileUtils::getInstance()->setScrambler(scrambler_);
    }
    FileHooksScope(const FileHooksScope&) = delete;
    FileHooksScope& operator=(const FileHooksScope&) = delete;

  private:
    engine::FileUtils::ReadHook hook_;
    engine::FileUtils::Scrambler scrambler_;
};

// The game's resource keys installed for the scope's life.
class ResourceKeysScope : public FileHooksScope {
  public:
    ResourceKeysScope() { ResourceKeys::install(); }
};
