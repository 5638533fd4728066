// The look a person checks on every screen: each shown text inside the picture or button it
// sits on and clear of every other shown text, and no shown picture that is a placeholder or
// missing. QA scripts run it with the step check-layout (docs/qa-script.md).
#pragma once

#include <set>
#include <string>
#include <vector>

namespace engine {
class Node;
}

namespace slots {

// How far, in design points, a text may stray before it counts (anti-aliased edges, outlines).
inline constexpr float kLayoutSlack = 2.0f;

// One line per fault, in the order of the tree: "text \"A\" (\"300%\") leaves its box \"B\" by
// 12 points", "texts \"A\" (...) and \"B\" (...) overlap", "picture \"p.png\" of \"W\" is a
// placeholder", "picture of \"W\" is missing". `placeholders` holds the file names (their last
// part) the build generated as placeholders.
std::vector<std::string> checkLayout(const engine::Node& root, const std::set<std::string>& placeholders);

// The names the build listed in the resource folder's "placeholders.made" (one path a line),
// by their last part; empty when the file is not there.
std::set<std::string> readPlaceholderManifest();

}  // namespace slots
