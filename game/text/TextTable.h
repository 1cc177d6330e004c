#pragma once
// Everything the player reads, by key: one table per language (content/assets/text/<lang>.json,
// the asset "Text_<lang>"). Code and content name a line by its key (the thought lines keep
// their SPEECH_ constant names as keys); Texts::Get gives the words in the chosen language.
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/scene/Asset.h"
#include "engine/scene/Reflect.h"

namespace game {

/// One line of a language's table.
struct TextLine {
    std::string key;
    std::string text;
    void Reflect(engine::Reflector& r) { r("key", key)("text", text); }
};

class TextTable : public engine::Asset {
public:
    static constexpr const char* Kind = "TextTable";
    const char* kind() const override { return Kind; }

    /// Every line of the language.
    std::vector<TextLine> lines;

    void Reflect(engine::Reflector& r) override { r("lines", lines); }
    /// Refuses an empty key or text and a key given twice.
    std::string OnLoaded() override;
    /// The text of this key, or nullptr when the table has none.
    const std::string* Find(std::string_view key) const;

private:
    std::unordered_map<std::string, size_t> index_;
};

namespace Texts {

/// The language every table look-up starts from.
inline constexpr const char* kDefaultLanguage = "en";

/// Chooses the language Get reads ("en" until told otherwise).
void SetLanguage(std::string language);
/// The language Get reads.
const std::string& Language();
/// The asset name of a language's table: "Text_en".
std::string TableName(std::string_view language);
/// The table of a language in the current world's content, or nullptr when there is none.
const TextTable* Table(std::string_view language);
/// The words of `key` in the chosen language, else in English, else nullptr.
const std::string* Find(std::string_view key);
/// The words of `key` as Find gives them, else the key itself (so a missing line shows
/// something a tester can report, never an empty line).
std::string Get(std::string_view key);
/// Get with "{0}", "{1}"... of the line replaced by `args` in order ("FRAME RATE: {0} FPS").
std::string Format(std::string_view key, std::initializer_list<std::string> args);
/// True when the English table has a line for `key`.
bool Has(std::string_view key);

}  // namespace Texts

}  // namespace game
