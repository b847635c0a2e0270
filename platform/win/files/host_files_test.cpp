#include "platform/win/files/host_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/win/base/last_error.h"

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

// The kernel's copy (the same file system) and the copy through memory (from /proc, which the
// kernel does not copy from) both give the source's bytes in the target's place, with its mode.
TEST(ReplaceHostFileWithCopy, TheTargetHoldsTheSourcesBytes) {
  const fs::path dir = fs::temp_directory_path() / ("kf-copy-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::string pages(300000, '\0');
  for (size_t i = 0; i < pages.size(); ++i) pages[i] = static_cast<char>(i * 7 + i / 4096);
  ASSERT_EQ(win::ReplaceHostFile(dir / "source", pages), 0u);
  ASSERT_EQ(win::ReplaceHostFile(dir / "target", "an older, other fax"), 0u);
  fs::permissions(dir / "target", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  for (const fs::path& source : {dir / "source", fs::path("/proc/version")}) {
    SCOPED_TRACE(source.string());
    ASSERT_EQ(win::ReplaceHostFileWithCopy(dir / "target", source), 0u);
    EXPECT_EQ(win::ReadHostFile(dir / "target"), win::ReadHostFile(source));
    EXPECT_EQ(fs::status(dir / "target").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  }
  EXPECT_EQ(win::ReplaceHostFileWithCopy(dir / "target", dir / "missing"), ERROR_ACCESS_DENIED);
  EXPECT_EQ(win::ReadHostFile(dir / "target"), win::ReadHostFile("/proc/version"));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
  fs::remove_all(dir);
}

}  // namespace
