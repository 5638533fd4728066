// Shared set-up of the fuzz targets that build engine nodes: a headless engine, the log
// silenced (the readers log every problem; the fuzzers look for crashes and broken
// invariants), and the release pool drained after each input so nothing accumulates.
#pragma once

#include <cstdint>
#include <string>

#include "engine/backends/headless/HeadlessBackend.h"
#include "engine/core/Log.h"
#include "engine/core/base/Ref.h"

namespace fuzzing {

inline void quietEngine() {
    static engine::HeadlessBackend* backend = [] {
        engine::setLogSink([](const std::string&) {});
        return new engine::HeadlessBackend();
    }();
    (void)backend;
}

inline std::string text(const uint8_t* bytes, size_t size) {
    return std::string(reinterpret_cast<const char*>(bytes), size);
}

// Ends an input: everything autoreleased while reading it goes.
inline void drain() {
    engine::ReleasePool::current().clear();
}

}  // namespace fuzzing
