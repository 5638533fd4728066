// Typed reads of members of a JSON object, shared by the UI file readers (layouts, sprite
// sheets, armatures, particles). Vectors are arrays ([x, y], [w, h], [x, y, w, h]); colours
// are "#RRGGBB" / "#RRGGBBAA" texts or arrays of 0-255 values.
//
// readX: true when the member is present and valid (out set). readOptionalX: true when the
// member is absent (out untouched) or valid; false only for a present, bad value, so the
// caller can log it and keep its default.
#pragma once

#include <rapidjson/document.h>

#include <string>

#include "engine/core/base/Types.h"

namespace engine::uijson {

enum class Read { Absent, Ok, Bad };

Read readFloatMember(const rapidjson::Value& object, const char* key, float& out);
Read readIntMember(const rapidjson::Value& object, const char* key, int& out);
Read readBoolMember(const rapidjson::Value& object, const char* key, bool& out);
Read readStringMember(const rapidjson::Value& object, const char* key, std::string& out);
Read readVec2Member(const rapidjson::Value& object, const char* key, Vec2& out);
Read readSizeMember(const rapidjson::Value& object, const char* key, Size& out);
Read readRectMember(const rapidjson::Value& object, const char* key, Rect& out);
Read readColor3Member(const rapidjson::Value& object, const char* key, Color3B& out);
Read readColor4Member(const rapidjson::Value& object, const char* key, Color4B& out);

// Values outside an object.
bool toVec2(const rapidjson::Value& value, Vec2& out);
bool toColor3(const rapidjson::Value& value, Color3B& out);
bool toColor4(const rapidjson::Value& value, Color4B& out);

inline bool readFloat(const rapidjson::Value& o, const char* k, float& v) {
    return readFloatMember(o, k, v) == Read::Ok;
}
inline bool readInt(const rapidjson::Value& o, const char* k, int& v) {
    return readIntMember(o, k, v) == Read::Ok;
}
inline bool readString(const rapidjson::Value& o, const char* k, std::string& v) {
    return readStringMember(o, k, v) == Read::Ok;
}
inline bool readRect(const rapidjson::Value& o, const char* k, Rect& v) {
    return readRectMember(o, k, v) == Read::Ok;
}
inline bool readOptionalFloat(const rapidjson::Value& o, const char* k, float& v) {
    return readFloatMember(o, k, v) != Read::Bad;
}
inline bool readOptionalInt(const rapidjson::Value& o, const char* k, int& v) {
    return readIntMember(o, k, v) != Read::Bad;
}
inline bool readOptionalBool(const rapidjson::Value& o, const char* k, bool& v) {
    return readBoolMember(o, k, v) != Read::Bad;
}
inline bool readOptionalString(const rapidjson::Value& o, const char* k, std::string& v) {
    return readStringMember(o, k, v) != Read::Bad;
}
inline bool readOptionalVec2(const rapidjson::Value& o, const char* k, Vec2& v) {
    return readVec2Member(o, k, v) != Read::Bad;
}
inline bool readOptionalSize(const rapidjson::Value& o, const char* k, Size& v) {
    return readSizeMember(o, k, v) != Read::Bad;
}

}  // namespace engine::uijson
