// Reading the host's files whole when they hold more than their size said
// when they were opened, as a file does that is written to while it is read.
#include "host/file_io.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The kernel's status files say 0 bytes and hold a page of text.
constexpr const char* kGrowing = "/proc/self/status";

TEST(FileReading, AFileLongerThanItsSizeIsReadWholeUpToTheLimit) {
    std::string text, reason;
    ASSERT_EQ(host_read_file(kGrowing, HOST_TEXT_FILE_LIMIT, text, reason), host_read::ok) << reason;
    EXPECT_GT(text.size(), 100u);
    EXPECT_EQ(text.compare(0, 5, "Name:"), 0) << text;
    EXPECT_EQ(text.back(), '\n') << "read to its end";

    text = "old";
    EXPECT_EQ(host_read_file(kGrowing, 100, text, reason), host_read::refused);
    EXPECT_EQ(reason, "it is larger than 100 bytes");
    EXPECT_EQ(text, "") << "nothing of a refused file is kept";
}

}  // namespace
