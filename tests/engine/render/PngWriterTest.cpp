// PNG output: a good image lands whole, a bad request leaves no file behind.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "engine/render/PngWriter.h"
#include "support/TempDir.h"

namespace {

TEST(PngWriter, WritesAPngAndRefusesBadInput) {
    testsupport::TempDir dir;
    // Four by three pixels at four bytes each come to 48 bytes, exactly what a 4 x 3 request
    // takes.
    std::vector<uint8_t> pixels(4 * 3 * 4, 200);
    std::string error;
    const auto file = dir.path() / "frame.png";
    ASSERT_TRUE(engine::WritePng(file, 4, 3, pixels, error)) << error;
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 8u);
    // The PNG signature opens with the byte 0x89, so its letters start at index 1.
    EXPECT_EQ(bytes.substr(1, 3), "PNG");
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "frame.png.part"));

    struct Case {
        int w, h;
        size_t bytes;
        std::filesystem::path file;
    };
    // Each row breaks one thing: 48 bytes where 4 x 4 needs 64, a width of zero, and a folder that
    // was not created.
    const Case bad[] = {{4, 4, pixels.size(), dir.path() / "short.png"},
                        {0, 3, 0, dir.path() / "empty.png"},
                        {4, 3, pixels.size(), dir.path() / "no-such-folder" / "x.png"}};
    for (const Case& c : bad) {
        SCOPED_TRACE(c.file.string());
        std::vector<uint8_t> data(c.bytes, 1);
        // Cleared so that the message of the previous case cannot satisfy the check below.
        error.clear();
        EXPECT_FALSE(engine::WritePng(c.file, c.w, c.h, data, error));
        EXPECT_FALSE(error.empty());
        EXPECT_FALSE(std::filesystem::exists(c.file));
    }
}

}  // namespace
