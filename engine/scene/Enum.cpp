/*
 * Splits the member list text of an enum macro into names, so that a name's position is its value.
 */
#include "engine/scene/Enum.h"

#include <cctype>

namespace engine::detail {

EnumInfo ParseEnumNames(const char* typeName, const char* list) {
    EnumInfo info{typeName, {}};
    std::string current;
    auto flush = [&] {
        size_t b = 0, e = current.size();
        while (b < e && std::isspace(static_cast<unsigned char>(current[b]))) ++b;
        while (e > b && std::isspace(static_cast<unsigned char>(current[e - 1]))) --e;
        // Blank pieces are dropped: "A, B," gives A = 0 and B = 1.
        if (e > b) info.names.push_back(current.substr(b, e - b));
        current.clear();
    };
    for (const char* p = list; *p; ++p) {
        if (*p == ',') flush();
        else current.push_back(*p);
    }
    flush();
    return info;
}

}  // namespace engine::detail
