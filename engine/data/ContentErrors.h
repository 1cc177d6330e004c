#pragma once
// The error list of a content load: one line per fault, "file: JSON path: reason".
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace engine {

/// Every fault of a load, as "file: JSON path: reason" lines, in the order found.
class ContentErrors {
public:
    /// Adds "file: path: reason" (path "" prints as "/"); an identical line is kept once.
    void Add(std::string_view file, std::string_view jsonPath, std::string_view reason);
    /// Adds every line of another list, in order.
    void Append(const ContentErrors& other);

    /// The lines in the order found.
    const std::vector<std::string>& lines() const { return lines_; }
    /// True when no fault was found.
    bool empty() const { return lines_.empty(); }
    /// Number of lines.
    size_t size() const { return lines_.size(); }
    /// True when some line contains the text.
    bool Contains(std::string_view text) const;
    /// Every line, each ended by a newline.
    std::string ToString() const;
    /// Forgets every line.
    void Clear();

private:
    std::vector<std::string> lines_;
    std::unordered_set<std::string> seen_;
};

/// Content text made safe for an error line: control bytes escaped, long text cut, in quotes.
std::string QuoteContent(std::string_view text);

}  // namespace engine
