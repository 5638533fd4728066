// Installs the headless audio recorder on the engine's audio facade for a test's lifetime
// and writes its requests as short lines ("PlayEffect btn_click.mp3 once pitch=1.0 ...").
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/backends/headless/RecordingAudioBackend.h"
#include "engine/core/audio/AudioEngine.h"

// A recorder whose effects can be made to fail, as a real mixer does without a channel.
class RefusingAudioBackend : public engine::RecordingAudioBackend {
  public:
    unsigned playEffect(unsigned id, const std::string& file, bool loop, float pitch, float pan,
                        float gain) override {
        const unsigned played = RecordingAudioBackend::playEffect(id, file, loop, pitch, pan, gain);
        return refuse ? 0 : played;
    }
    bool refuse = false;
};

inline std::string describe(const engine::AudioRequest& request) {
    std::string line = engine::audioCallName(request.call);
    if (!request.file.empty()) {
        line += ' ';
        line += request.file;
    }
    switch (request.call) {
        case engine::AudioCall::PlayMusic:
            line += request.loop ? " loop" : " once";
            break;
        case engine::AudioCall::PlayEffect: {
            char tail[96];
            std::snprintf(tail, sizeof tail, "%s pitch=%.1f pan=%.1f gain=%.1f",
                          request.loop ? " loop" : " once", static_cast<double>(request.pitch),
                          static_cast<double>(request.pan), static_cast<double>(request.gain));
            line += tail;
            break;
        }
        case engine::AudioCall::StopEffect:
            line += ' ';
            line += std::to_string(request.id);
            break;
        default:
            break;
    }
    return line;
}

class ScopedAudioRecord {
  public:
    ScopedAudioRecord() {
        auto backend = std::make_unique<RefusingAudioBackend>();
        recorder_ = backend.get();
        previous_ = engine::AudioEngine::getInstance()->setBackend(std::move(backend));
    }
    ~ScopedAudioRecord() { engine::AudioEngine::getInstance()->setBackend(std::move(previous_)); }
    ScopedAudioRecord(const ScopedAudioRecord&) = delete;
    ScopedAudioRecord& operator=(const ScopedAudioRecord&) = delete;

    RefusingAudioBackend& backend() const { return *recorder_; }
    void clear() const { recorder_->clear(); }
    // Every request since the last clear, as lines.
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        for (const engine::AudioRequest& request : recorder_->requests()) {
            out.push_back(describe(request));
        }
        return out;
    }
    // The lines of one kind of request.
    std::vector<std::string> lines(engine::AudioCall call) const {
        std::vector<std::string> out;
        for (const engine::AudioRequest& request : recorder_->requestsOf(call)) {
            out.push_back(describe(request));
        }
        return out;
    }

  private:
    RefusingAudioBackend* recorder_ = nullptr;
    std::unique_ptr<engine::AudioBackend> previous_;
};
