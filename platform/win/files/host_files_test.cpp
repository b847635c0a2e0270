#include "platform/win/files/host_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// One open file written again and again, longer and shorter, from wherever its position is.
TEST(WriteWholeFile, TheFileHoldsExactlyTheLastBytesWritten) {
  std::string name = (fs::temp_directory_path() / "kf-whole-XXXXXX").string();
  const int fd = ::mkstemp(name.data());
  ASSERT_GE(fd, 0);
  for (const std::string& bytes : {std::string("a longer first text"), std::string("short"), std::string(),
                                   std::string(10000, 'x'), std::string("end")}) {
    ASSERT_TRUE(win::WriteWholeFile(fd, bytes));
    EXPECT_EQ(win::ReadHostFile(name), bytes);
    ::lseek(fd, 3, SEEK_SET);
  }
  ::close(fd);
  fs::remove(name);
}

}  // namespace
