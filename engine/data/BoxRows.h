#pragma once
// Rows of boxes: the short form of a map's plain geometry. A file declares its box kinds once,
//
//     "boxKinds": {"wall": {"material": "GreyboxWall", "collider": "nav"}, ...}
//
// and a `children` list may hold {"boxes": [["Wall3", "wall", [2, 2, -2], [4, 4, 0.2]], ...]}:
// each row [name, kind, position, scale] (and an optional rotation) stands, in its place, for
// the object a box is written as in full (a box MeshRenderer with the kind's material and,
// for "nav" or "solid", a BoxCollider, "nav" marking it for the navigation mesh), with the
// kind's layer and active flag. The loaded objects are the same either way.
#include <string>
#include <vector>

#include "engine/data/ContentJson.h"

namespace engine {

/// One fault of a box kind or row: the JSON pointer relative to what was checked, and why.
struct BoxFault {
    std::string path;
    std::string reason;
};

/// The asset kind a box kind's material names.
inline constexpr const char* kBoxMaterialKind = "Material";

/// Checks one entry of a file's "boxKinds" (its material is resolved by the reader); returns
/// its faults, with paths inside the kind, none when it is sound.
std::vector<BoxFault> CheckBoxKind(const Json& kind);

/// The object entry a row stands for, given the file's (checked) kinds; a null Json, with the
/// row's faults, when the row is malformed.
Json ExpandBoxRow(const Json& kinds, const Json& row, std::vector<BoxFault>& faults);

/// The same file written without rows: every "boxes" entry replaced by the objects its rows
/// stand for and "boxKinds" left out. Malformed rows are dropped.
Json ExpandBoxRows(const Json& doc);

}  // namespace engine
