/*
 * Holds a language's lines in an indexed table and answers look-ups by key. Loading runs OnLoaded,
 * which checks the lines and builds the index that TextTable::Find uses. The Texts functions share
 * one chosen language: Get and Format go through Find, which tries that language's table and then
 * the English one, while Has consults English alone.
 */
#include "game/text/TextTable.h"

#include "engine/data/ContentLibrary.h"
#include "engine/scene/World.h"

namespace game {

std::string TextTable::OnLoaded() {
    index_.clear();
    for (size_t i = 0; i < lines.size(); ++i) {
        const TextLine& l = lines[i];
        const std::string at = "lines[" + std::to_string(i) + "]";
        if (l.key.empty()) return at + ".key is empty";
        if (l.text.empty()) return at + " (\"" + l.key + "\"): the text is empty";
        // emplace refuses a key already present, which is how a duplicate shows; stopping there
        // leaves the index shorter than lines.
        if (!index_.emplace(l.key, i).second) return at + ": the key \"" + l.key + "\" is given twice";
    }
    return {};
}

const std::string* TextTable::Find(std::string_view key) const {
    if (index_.size() != lines.size()) {
        // Built by hand (tests), not loaded: no index yet.
        for (const TextLine& l : lines)
            if (l.key == key) return &l.text;
        return nullptr;
    }
    // The map is keyed by std::string and its default hash takes no string_view, hence the
    // temporary copy.
    auto it = index_.find(std::string(key));
    return it == index_.end() ? nullptr : &lines[it->second].text;
}

namespace Texts {

namespace {
std::string& Chosen() {
    static std::string language = kDefaultLanguage;
    return language;
}
}  // namespace

void SetLanguage(std::string language) { Chosen() = language.empty() ? kDefaultLanguage : std::move(language); }

const std::string& Language() { return Chosen(); }

std::string TableName(std::string_view language) { return "Text_" + std::string(language); }

const TextTable* Table(std::string_view language) {
    engine::World* world = engine::World::Current();
    // Without a world there is no content to search: Find then gives nullptr and Get returns the
    // key.
    if (!world) return nullptr;
    engine::ContentErrors errors;
    return world->Service<engine::ContentLibrary>().GetAsset<TextTable>(TableName(language), errors).get();
}

const std::string* Find(std::string_view key) {
    if (const TextTable* t = Table(Language()))
        if (const std::string* s = t->Find(key)) return s;
    if (Language() != kDefaultLanguage)
        if (const TextTable* t = Table(kDefaultLanguage)) return t->Find(key);
    return nullptr;
}

std::string Get(std::string_view key) {
    const std::string* s = Find(key);
    return s ? *s : std::string(key);
}

std::string Format(std::string_view key, std::initializer_list<std::string> args) {
    std::string line = Get(key);
    size_t n = 0;
    // A mark with no argument stays in the line, and an argument with no mark is dropped.
    for (const std::string& arg : args) {
        const std::string mark = "{" + std::to_string(n++) + "}";
        // Replaced left to right past each insert, so an argument holding a mark stays as it is.
        for (size_t at = line.find(mark); at != std::string::npos; at = line.find(mark, at + arg.size()))
            line.replace(at, mark.size(), arg);
    }
    return line;
}

bool Has(std::string_view key) {
    const TextTable* t = Table(kDefaultLanguage);
    return t && t->Find(key);
}

}  // namespace Texts

}  // namespace game

SH_REGISTER_ASSET(game::TextTable);
