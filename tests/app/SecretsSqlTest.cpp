// Outside input never becomes SQL text: the store's statements are fixed text with ?n
// parameters, and the only SQL built at run time joins fixed text with the store's own
// constants. A key that looks like SQL is stored as the key it is.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "engine/store/KeyValueStore.h"
#include "support/TempDir.h"
#include "support/WorldFixture.h"

namespace fs = std::filesystem;

namespace {

fs::path StoreSources() { return fs::path(SHIVERHALL_TEST_DATA).parent_path().parent_path() / "engine" / "store"; }

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// What may stand next to SQL text in a '+': more fixed text, a constant (kName) or a constant
// turned into text.
bool FixedOperand(const std::string& operand) {
    static const std::regex fixed(R"(^("|k[A-Z]\w*\b|std::to_string\(k[A-Z]\w*\)))");
    return std::regex_search(operand, fixed);
}

}  // namespace

TEST(SecretsSqlTest, StoreStatementsAreFixedTextWithParameters) {
    static const std::regex literal(R"("(?:[^"\\\n]|\\.)*")");
    static const std::regex sqlWord(R"(\b(SELECT|INSERT|UPDATE|DELETE|WHERE|VALUES|PRAGMA|CREATE|DROP|BEGIN|COMMIT)\b)");
    int files = 0, statements = 0, parameters = 0;
    for (const auto& entry : fs::directory_iterator(StoreSources())) {
        if (entry.path().extension() != ".cpp" && entry.path().extension() != ".h") continue;
        ++files;
        const std::string text = ReadAll(entry.path());
        for (auto it = std::sregex_iterator(text.begin(), text.end(), literal); it != std::sregex_iterator(); ++it) {
            const std::string lit = it->str();
            if (!std::regex_search(lit, sqlWord)) continue;
            ++statements;
            parameters += lit.find("?1") != std::string::npos;
            const size_t begin = static_cast<size_t>(it->position()), end = begin + lit.size();
            // The operand after "<sql>" + or "<sql>") + ...
            size_t p = end;
            while (p < text.size() && (std::isspace(static_cast<unsigned char>(text[p])) || text[p] == ')')) ++p;
            if (p < text.size() && text[p] == '+') {
                size_t q = p + 1;
                while (q < text.size() && std::isspace(static_cast<unsigned char>(text[q]))) ++q;
                EXPECT_TRUE(FixedOperand(text.substr(q, 64)))
                    << entry.path().filename() << ": SQL text " << lit << " joined with " << text.substr(q, 40);
            }
            // The operand before + "<sql>".
            size_t b = begin;
            while (b > 0 && std::isspace(static_cast<unsigned char>(text[b - 1]))) --b;
            if (b > 0 && text[b - 1] == '+') {
                size_t e = b - 1;
                while (e > 0 && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
                const std::string before = text.substr(e >= 60 ? e - 60 : 0, e >= 60 ? 60 : e);
                static const std::regex fixedBefore(R"(("\)?|\bk[A-Z]\w*|std::to_string\(k[A-Z]\w*\))$)");
                EXPECT_TRUE(std::regex_search(before, fixedBefore))
                    << entry.path().filename() << ": SQL text " << lit << " joined after " << before;
            }
        }
    }
    EXPECT_GT(files, 0) << StoreSources();
    EXPECT_GT(statements, 5);
    EXPECT_GE(parameters, 2);  // the upsert and the delete bind their key and value
}

TEST(SecretsSqlTest, KeysThatLookLikeSqlAreStoredAsKeys) {
    testsupport::LogCapture log;
    testsupport::TempDir dir;
    const std::vector<std::string> keys = {"'); DROP TABLE kv; --", "\" OR 1=1 --", "a'b", "x; DELETE FROM kv"};
    {
        auto store = engine::KeyValueStore::Open(dir.path() / "store.db");
        ASSERT_NE(store, nullptr);
        for (size_t i = 0; i < keys.size(); ++i) EXPECT_TRUE(store->SetInt(keys[i], static_cast<int>(i) + 1));
        EXPECT_TRUE(store->SetInt("plain", 99));
        EXPECT_TRUE(store->DeleteKey(keys[0]));
    }
    auto store = engine::KeyValueStore::Open(dir.path() / "store.db");
    ASSERT_NE(store, nullptr);
    EXPECT_FALSE(store->HasKey(keys[0]));
    for (size_t i = 1; i < keys.size(); ++i) EXPECT_EQ(store->GetInt(keys[i]), static_cast<int>(i) + 1) << i;
    EXPECT_EQ(store->GetInt("plain"), 99);
    EXPECT_TRUE(log.errors.empty());
}
