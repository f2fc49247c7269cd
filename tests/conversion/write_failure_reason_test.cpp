// A write that fails names its own cause, also where the failed write itself changed the
// file's time (a file with two names is rewritten in place).
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>

#include "common/test_util.h"
#include "conversion/morvel.h"
#include "textfiles/detail/file_io.h"
#include "textfiles/test_util.h"

namespace orv {
namespace write_failure_reason_test {

using test::ReadBytes;
using test::ScratchDir;
using test::WriteBytes;

std::atomic<int> g_reasonWrites{0};
std::atomic<int> g_reasonFailAt{0};

ssize_t FailOneWrite(int fd, const void* data, std::size_t n) {
  if (++g_reasonWrites == g_reasonFailAt) {
    errno = ENOSPC;
    return -1;
  }
  return ::write(fd, data, n);
}

TEST(WriteFailureReason, TheDiskFullIsNamed) {
  struct Case {
    const char* name;
    bool hardLink;
    int failAt;  // the write(2) call that fails
  };
  // One name: the temporary file's write. Two names: 1 the new bytes, 2 the old bytes set
  // aside, 3 the new bytes into the file itself (then the old ones go back).
  const Case cases[] = {{"a new file", false, 1}, {"a file with two names, copied aside", true, 2},
                        {"a file with two names, rewritten", true, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    const std::string path = dir.File("f.txt");
    WriteBytes(path, "K\xF6ln\n");
    if (c.hardLink) {
      ASSERT_EQ(::link(path.c_str(), dir.File("h.txt").c_str()), 0);
    }
    TMorvelObj job;
    job.CodePage().SetTargetCodePage(65001);
    ASSERT_TRUE(job.LoadFile(path));
    g_reasonWrites = 0;
    g_reasonFailAt = c.failAt;
    textfiles::detail::Hooks().write = FailOneWrite;
    const TConversionResult result = job.SaveFile(path);
    textfiles::detail::Hooks().write = nullptr;
    EXPECT_EQ(result, crWriteFailed);
    EXPECT_NE(job.FailureReason.find("No space left on device"), std::string::npos) << job.FailureReason;
    EXPECT_EQ(job.FailureReason.find("changed"), std::string::npos) << job.FailureReason;
    EXPECT_EQ(ReadBytes(path), "K\xF6ln\n");
  }
}

}  // namespace write_failure_reason_test
}  // namespace orv
