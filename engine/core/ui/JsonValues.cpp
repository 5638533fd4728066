/*
 * Turns members of a parsed JSON object into engine values and tells a missing member from a
 * malformed one. Each member reader looks the key up first and answers Absent when it is not
 * there, then checks type and range and answers Ok or Bad. Vectors, sizes, rectangles and colours
 * are gathered in local arrays, so the caller's value is written only once the whole input has
 * passed, and a default set beforehand survives both Absent and Bad.
 */
#include "engine/core/ui/JsonValues.h"

#include <cmath>
#include <limits>

namespace engine::uijson {

namespace {
// A value that is not an object counts as having no members; the test must come first because
// FindMember requires an object. A member whose value is null is still found, so the readers
// answer Bad for it, not Absent.
const rapidjson::Value* member(const rapidjson::Value& object, const char* key) {
    if (!object.IsObject()) {
        return nullptr;
    }
    auto it = object.FindMember(key);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

bool finiteNumber(const rapidjson::Value& v, float& out) {
    if (!v.IsNumber()) {
        return false;
    }
    const double d = v.GetDouble();
    // The range is tested on the double, since narrowing a value beyond float's range is
    // undefined: 1e39 is refused instead of converted.
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) {
        return false;
    }
    out = static_cast<float>(d);
    return true;
}

// The length must match exactly, so [1, 2, 3] is no Vec2. On failure `out` may already hold the
// earlier elements, so callers pass a scratch array.
bool numbers(const rapidjson::Value& v, float* out, unsigned count) {
    if (!v.IsArray() || v.Size() != count) {
        return false;
    }
    for (unsigned i = 0; i < count; ++i) {
        if (!finiteNumber(v[i], out[i])) {
            return false;
        }
    }
    return true;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// "#RRGGBB" or "#RRGGBBAA" into up to four bytes; the count of bytes read, 0 when malformed.
unsigned hexColor(const rapidjson::Value& v, uint8_t* out) {
    if (!v.IsString()) {
        return 0;
    }
    const std::string s(v.GetString(), v.GetStringLength());
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') {
        return 0;
    }
    // Two digits make a byte: 7 characters give 3 bytes and 9 give 4. "#FF8000" becomes 255, 128,
    // 0.
    const unsigned count = static_cast<unsigned>((s.size() - 1) / 2);
    for (unsigned i = 0; i < count; ++i) {
        const int hi = hexDigit(s[1 + 2 * i]);
        const int lo = hexDigit(s[2 + 2 * i]);
        if (hi < 0 || lo < 0) {
            return 0;
        }
        out[i] = static_cast<uint8_t>(hi * 16 + lo);
    }
    return count;
}

bool byteArray(const rapidjson::Value& v, uint8_t* out, unsigned count) {
    if (!v.IsArray() || v.Size() != count) {
        return false;
    }
    for (unsigned i = 0; i < count; ++i) {
        if (!v[i].IsNumber()) {
            return false;
        }
        const double d = v[i].GetDouble();
        // The negated range makes NaN fail too. Fractions pass and are rounded, so 127.5 becomes
        // 128.
        if (!(d >= 0.0 && d <= 255.0)) {
            return false;
        }
        out[i] = static_cast<uint8_t>(std::lround(d));
    }
    return true;
}
}  // namespace

bool toVec2(const rapidjson::Value& value, Vec2& out) {
    float f[2];
    if (!numbers(value, f, 2)) {
        return false;
    }
    out = Vec2(f[0], f[1]);
    return true;
}

bool toColor3(const rapidjson::Value& value, Color3B& out) {
    uint8_t b[4] = {255, 255, 255, 255};
    // For eight digits hexColor returns 4, which is refused here, so an alpha value is not
    // silently dropped.
    if (hexColor(value, b) == 3 || byteArray(value, b, 3)) {
        out = Color3B(b[0], b[1], b[2]);
        return true;
    }
    return false;
}

bool toColor4(const rapidjson::Value& value, Color4B& out) {
    uint8_t b[4] = {255, 255, 255, 255};
    const unsigned n = hexColor(value, b);
    // The buffer starts at 255, so the three-value forms give an alpha of 255. The two array
    // attempts cannot mix, as a wrong length fails before anything is written.
    if (n == 3 || n == 4 || byteArray(value, b, 4) || byteArray(value, b, 3)) {
        out = Color4B(b[0], b[1], b[2], b[3]);
        return true;
    }
    return false;
}

Read readFloatMember(const rapidjson::Value& object, const char* key, float& out) {
    const rapidjson::Value* v = member(object, key);
    if (!v) {
        return Read::Absent;
    }
    return finiteNumber(*v, out) ? Read::Ok : Read::Bad;
}

Read readIntMember(const rapidjson::Value& object, const char* key, int& out) {
    const rapidjson::Value* v = member(object, key);
    if (!v) {
        return Read::Absent;
    }
    if (v->IsInt()) {
        out = v->GetInt();
        return Read::Ok;
    }
    // Generators may write 3.0 for 3.
    if (v->IsDouble()) {
        const double d = v->GetDouble();
        // The range test comes before the cast, which is undefined for values int cannot hold. 3.5
        // fails the floor test and 1e10 the range test, so both end as Bad.
        if (std::isfinite(d) && d == std::floor(d) && d >= std::numeric_limits<int>::min() &&
            d <= std::numeric_limits<int>::max()) {
            out = static_cast<int>(d);
            return Read::Ok;
        }
    }
    return Read::Bad;
}

Read readBoolMember(const rapidjson::Value& object, const char* key, bool& out) {
    const rapidjson::Value* v = member(object, key);
    if (!v) {
        return Read::Absent;
    }
    if (!v->IsBool()) {
        return Read::Bad;
    }
    out = v->GetBool();
    return Read::Ok;
}

Read readStringMember(const rapidjson::Value& object, const char* key, std::string& out) {
    const rapidjson::Value* v = member(object, key);
    if (!v) {
        return Read::Absent;
    }
    if (!v->IsString()) {
        return Read::Bad;
    }
    // Passing the length keeps text that contains a zero character whole.
    out.assign(v->GetString(), v->GetStringLength());
    return Read::Ok;
}

Read readVec2Member(const rapidjson::Value& object, const char* key, Vec2& out) {
    const rapidjson::Value* v = member(object, key);
    if (!v) {
        return Read::Absent;
    }
    return toVec2(*v, out) ? Read::Ok : Read::Bad;
}

Read readSizeMember(const rapidjson::Value& object, const char* key, Size& out) {
    const rapidjson::Value* v = member(object, key);
    if (!v) {
        return Read::Absent;
    }
    float f[2];
    if (!numbers(*v, f, 2) || f[0] < 0.0f || f[1] < 0.0f) {
        return Read::Bad;
    }
    out = Size(f[0], f[1]);
    return Read::Ok;
}

Read readRectMember(const rapidjson::Value& object, const char* key, Rect& out) {
    const rapidjson::Value* v = member(object, key);
    if (!v) {
        return Read::Absent;
    }
    float f[4];
    // Only width and height must not be negative: [-5, 0, 10, 10] is Ok, [0, 0, -1, 10] is Bad.
    if (!numbers(*v, f, 4) || f[2] < 0.0f || f[3] < 0.0f) {
        return Read::Bad;
    }
    out = Rect(f[0], f[1], f[2], f[3]);
    return Read::Ok;
}

Read readColor3Member(const rapidjson::Value& object, const char* key, Color3B& out) {
    const rapidjson::Value* v = member(object, key);
    if (!v) {
        return Read::Absent;
    }
    return toColor3(*v, out) ? Read::Ok : Read::Bad;
}

Read readColor4Member(const rapidjson::Value& object, const char* key, Color4B& out) {
    const rapidjson::Value* v = member(object, key);
    if (!v) {
        return Read::Absent;
    }
    return toColor4(*v, out) ? Read::Ok : Read::Bad;
}

}  // namespace engine::uijson
