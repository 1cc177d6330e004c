#pragma once
// Reading content JSON safely: nlohmann-json copies and dumps recursively, so a file nested
// deeper than a fixed limit is refused before any tree is built from it. Duplicate keys, which
// the library would silently collapse, are refused too.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/data/ContentErrors.h"

namespace engine {

using Json = nlohmann::json;

/// Deepest nesting of arrays and objects a content file may use.
inline constexpr int kMaxJsonDepth = 64;

/// Parses a content file; on malformed JSON, too deep nesting or a duplicate key, adds every
/// fault found to errors (under `file`) and returns nullptr. Never throws.
std::shared_ptr<const Json> ParseContentJson(std::string_view bytes, std::string_view file, ContentErrors& errors);

/// The JSON pointer of a member: JsonChild("/objects/0", "name") is "/objects/0/name".
std::string JsonChild(std::string_view path, std::string_view key);
/// The JSON pointer of an array element.
std::string JsonChild(std::string_view path, size_t index);

/// True for keys that content uses as comments ("//", "// note"): readers skip them.
inline bool IsCommentKey(std::string_view key) { return key.size() >= 2 && key[0] == '/' && key[1] == '/'; }

}  // namespace engine
