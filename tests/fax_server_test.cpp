// kelvofax send, jobs and cancel as programs, against a real HylaFAX server of the test's own
// without modems: its jobs are accepted and wait.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ovx/ovx_format.h"
#include "tests/support/platform/run_program.h"
#include "tests/support/platform/temp_machine.h"
#include "tests/support/platform/wait_until.h"
#include "tests/support/system/hylafax_server.h"
#include "tests/support/system/ovx_pages.h"
#include "tests/support/system/ovx_test_files.h"

namespace {

namespace fs = std::filesystem;
using namespace test_support;
using namespace std::chrono_literals;

class FaxServerTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = MakeTempDir("fax-server"); }
  void TearDown() override { fs::remove_all(dir_); }

  // A fax of a fine and a standard page.
  fs::path WriteFax() const {
    fs::path fax = dir_ / "fax.ovx";
    WriteFileBytes(fax, OvxFileBytes({RecordPageOf(TextLikeImage(1728, 400, 1), pfFine),
                                      RecordPageOf(TextLikeImage(1728, 200, 2), 0)}));
    return fax;
  }
  ProgramResult Kelvofax(std::vector<std::string> args) const {
    args.insert(args.begin(), {ProgramPath("kelvofax"), "--machine", machine_.Dir().string()});
    return RunProgram(args);
  }
  void WriteSettings(const std::string& lines) const {
    machine_.Write("C:\\WINDOWS\\kelvofax.ini", "[FaxServer]\r\n" + lines);
  }

  TempMachine machine_;
  fs::path dir_;
};

#define START_SERVER(server) \
  if (!(server).NotStarted().empty()) GTEST_SKIP() << (server).NotStarted()

// One line on stderr, status 1.
::testing::AssertionResult FailedWithOneLine(const ProgramResult& result, const std::string& part) {
  if (result.status != 1)
    return ::testing::AssertionFailure() << "status " << result.status << ": " << result.err;
  if (result.err.rfind("kelvofax: ", 0) != 0 || result.err.find('\n') != result.err.size() - 1)
    return ::testing::AssertionFailure() << "not one line: " << result.err;
  if (result.err.find(part) == std::string::npos)
    return ::testing::AssertionFailure() << "no \"" << part << "\" in: " << result.err;
  return ::testing::AssertionSuccess();
}

TEST_F(FaxServerTest, ASentFaxIsItsG3ExportWaitsInTheListAndIsCancelled) {
  HylafaxServer server;
  START_SERVER(server);
  const fs::path fax = WriteFax();
  ProgramResult sent = Kelvofax({"send", fax.string(), "--to", "5551234", "--server", server.Address()});
  ASSERT_EQ(sent.status, 0) << sent.err << server.Log();
  EXPECT_EQ(sent.out, "1\n");

  // What the server keeps is the fax's pages as they are, the TIFF of export --g3 byte for byte.
  ASSERT_EQ(Kelvofax({"export", fax.string(), (dir_ / "g3.tif").string(), "--g3"}).status, 0);
  std::vector<fs::path> documents = server.QueueFiles("docq");
  ASSERT_FALSE(documents.empty());
  for (const fs::path& document : documents)
    EXPECT_EQ(ReadFileBytes(document), ReadFileBytes(dir_ / "g3.tif"));

  // From here on the server comes from the settings file.
  WriteSettings("Server=127.0.0.1\r\nPort=4559\r\n");
  ProgramResult jobs = Kelvofax({"jobs"});
  ASSERT_EQ(jobs.status, 0) << jobs.err;
  EXPECT_NE(jobs.out.find("1      waiting  5551234"), std::string::npos) << jobs.out;

  ProgramResult cancelled = Kelvofax({"cancel", "1"});
  ASSERT_EQ(cancelled.status, 0) << cancelled.err;
  EXPECT_EQ(cancelled.out, "job 1 cancelled\n");
  EXPECT_TRUE(
      WaitUntil([&] { return Kelvofax({"jobs"}).out.find("failed") != std::string::npos; }, 10s, 200ms));
  EXPECT_NE(Kelvofax({"jobs"}).out.find("aborted by request"), std::string::npos);
  cancelled = Kelvofax({"cancel", "1"});
  EXPECT_EQ(cancelled.out, "job 1 removed\n") << cancelled.err;
  EXPECT_EQ(Kelvofax({"jobs"}).out, "");
  EXPECT_TRUE(FailedWithOneLine(Kelvofax({"cancel", "1"}), "the fax server 127.0.0.1:4559 has no job 1"));
}

TEST_F(FaxServerTest, AWaitedJobThatFailsEndsWithTheServersReason) {
  HylafaxServer server;
  START_SERVER(server);
  WriteSettings("Server=" + server.Address() + "\r\n");
  const fs::path err = dir_ / "err";
  BackgroundProgram waiting(
      {"/bin/sh", "-c", "exec \"$0\" --machine \"$1\" send \"$2\" --to 5551234 --wait 2>\"$3\"",
       ProgramPath("kelvofax"), machine_.Dir().string(), WriteFax().string(), err.string()});
  EXPECT_EQ(waiting.ReadLine(), "1");
  ASSERT_EQ(Kelvofax({"cancel", "1"}).status, 0);
  EXPECT_EQ(waiting.Wait(30), 1);
  EXPECT_EQ(ReadFileBytes(err), "kelvofax: job 1 failed: Job aborted by request\n");
}

// A fax the server received, as its receiver leaves it in its queue: the pages of `fax` as a
// Group 4 TIFF.
void PutReceivedFax(const HylafaxServer& server, const fs::path& fax, const std::string& name) {
  const fs::path tiff = server.Spool() / "recvq" / name;
  ASSERT_EQ(RunCommand("'" + ProgramPath("kelvofax") + "' export '" + fax.string() + "' '" + tiff.string() +
                       "' && chown uucp:uucp '" + tiff.string() + "' && chmod 644 '" + tiff.string() + "'"),
            0);
}

// The pages of two OVX files are the same pixels at the same resolutions.
::testing::AssertionResult SameFaxPages(const fs::path& a, const fs::path& b, const fs::path& dir) {
  OvxFile first = ParseOvx(ReadFileBytes(a)), second = ParseOvx(ReadFileBytes(b));
  if (!first.valid || !second.valid || first.pages.size() != second.pages.size())
    return ::testing::AssertionFailure() << "not the same number of pages";
  for (size_t page = 0; page < first.pages.size(); ++page) {
    std::string where;
    if ((first.pages[page].flags & pfFine) != (second.pages[page].flags & pfFine))
      return ::testing::AssertionFailure() << "page " << page + 1 << " at another resolution";
    if (!SamePixels(DecodeWithG3topbm(first.pages[page], dir), DecodeWithG3topbm(second.pages[page], dir),
                    &where))
      return ::testing::AssertionFailure() << "page " << page + 1 << ": " << where;
  }
  return ::testing::AssertionSuccess();
}

TEST_F(FaxServerTest, ReceivedFaxesComeIntoTheFaxFolderOnceEachUnderANameOfItsOwn) {
  HylafaxServer server;
  START_SERVER(server);
  const fs::path fax = dir_ / "fine.ovx";
  WriteFileBytes(fax, OvxFileBytes({RecordPageOf(TextLikeImage(1728, 400, 4), pfFine),
                                    RecordPageOf(TextLikeImage(1728, 300, 5), pfFine)}));
  PutReceivedFax(server, fax, "fax000000001.tif");
  machine_.Write("D:\\Default.ovx", "the last fax printed");
  machine_.Write("D:\\fax000000001.ovx", "a fax of the same name from before");
  WriteSettings("Server=" + server.Address() + "\r\n");

  ProgramResult received = Kelvofax({"receive"});
  ASSERT_EQ(received.status, 0) << received.err << server.Log();
  EXPECT_EQ(received.out, machine_.Host("D:\\fax000000001-2.ovx").string() + "\n");
  EXPECT_TRUE(SameFaxPages(machine_.Host("D:\\fax000000001-2.ovx"), fax, dir_));
  EXPECT_EQ(ReadFileBytes(machine_.Host("D:\\Default.ovx")), "the last fax printed");
  EXPECT_EQ(ReadFileBytes(machine_.Host("D:\\fax000000001.ovx")), "a fax of the same name from before");
  received = Kelvofax({"receive"});
  EXPECT_EQ(received.status, 0) << received.err;
  EXPECT_EQ(received.out, "") << "fetched once";

  // The client fetches on its own.
  BackgroundProgram client(
      {ProgramPath("kelvofax"), "--machine", machine_.Dir().string(), "--headless", "--receive-every", "1"});
  PutReceivedFax(server, fax, "fax000000002.tif");
  EXPECT_TRUE(WaitUntil([&] { return fs::exists(machine_.Host("D:\\fax000000002.ovx")); }, 20s, 200ms));
  client.Signal(SIGTERM);
  EXPECT_EQ(client.Wait(), 0);
  EXPECT_TRUE(SameFaxPages(machine_.Host("D:\\fax000000002.ovx"), fax, dir_));
}

TEST_F(FaxServerTest, BadCasesAreOneLineAndLeaveNoJob) {
  HylafaxServer server;
  START_SERVER(server);
  const fs::path fax = WriteFax();
  const std::string whole = ReadFileBytes(fax);
  WriteFileBytes(dir_ / "cut.ovx", whole.substr(0, whole.size() - 500));
  WriteFileBytes(dir_ / "letter.txt", "Dear Sir,\n");
  struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* error;
  };
  const std::vector<Case> cases = {
      {"server down",
       {"send", fax.string(), "--to", "5551234", "--server", "127.0.0.1:4560"},
       "cannot reach the fax server 127.0.0.1:4560: Connection refused"},
      {"cut fax", {"send", (dir_ / "cut.ovx").string(), "--to", "5551234"}, "cut.ovx: page 2"},
      {"no fax", {"send", (dir_ / "letter.txt").string(), "--to", "5551234"}, "letter.txt: "},
      {"missing fax", {"send", (dir_ / "none.ovx").string(), "--to", "5551234"}, "none.ovx: "},
      {"number the dial rules refuse",
       {"send", fax.string(), "--to", "#"},
       "refused the fax to #: REJECT: Unable to convert dial string to canonical format"},
      {"number that would end the command",
       {"send", fax.string(), "--to", "555\r\nJKILL 1"},
       "holds a character the fax server cannot take"},
      {"no job", {"cancel", "77"}, "has no job 77"},
      {"not a job", {"cancel", "x1"}, "x1 is not a job number"},
  };
  WriteSettings("Server=" + server.Address() + "\r\n");
  for (const Case& c : cases) EXPECT_TRUE(FailedWithOneLine(Kelvofax(c.args), c.error)) << c.name;
  // Only the refused number made a job, which ended failed at once.
  ProgramResult jobs = Kelvofax({"jobs"});
  EXPECT_EQ(jobs.out.find("waiting"), std::string::npos) << jobs.out;

  server.KillProtocolServer();
  EXPECT_TRUE(FailedWithOneLine(Kelvofax({"jobs"}), "cannot reach the fax server 127.0.0.1:4559"));
}

TEST_F(FaxServerTest, APasswordComesOnlyFromAFileOfItsOwnersAlone) {
  // crypt(3) of "s3cret", as hosts.hfaxd keeps it.
  ProgramResult crypted = RunProgram({"/usr/bin/perl", "-e", "print crypt('s3cret', '$6$kelvofax$')"});
  ASSERT_EQ(crypted.status, 0);
  HylafaxServer server(HylafaxServer::Modems::None, crypted.out);
  START_SERVER(server);
  const fs::path password = dir_ / "password";
  WriteFileBytes(password, "wrong\n");
  chmod(password.c_str(), 0600);
  WriteSettings("Server=" + server.Address() + "\r\nUser=anna\r\n");

  EXPECT_TRUE(FailedWithOneLine(Kelvofax({"jobs"}), "asks a password for anna: give PasswordFile"));
  EXPECT_TRUE(FailedWithOneLine(Kelvofax({"jobs", "--password-file", password.string()}),
                                "refused the login of anna: "));
  WriteFileBytes(password, "s3cret\n");
  chmod(password.c_str(), 0644);
  ProgramResult readable = Kelvofax({"jobs", "--password-file", password.string()});
  EXPECT_TRUE(FailedWithOneLine(readable, "others can read or change it (chmod 600 it)"));
  EXPECT_EQ(readable.err.find("s3cret"), std::string::npos);
  chmod(password.c_str(), 0600);
  WriteSettings("Server=" + server.Address() + "\r\nUser=anna\r\nPasswordFile=" + password.string() + "\r\n");
  ProgramResult jobs = Kelvofax({"jobs"});
  EXPECT_EQ(jobs.status, 0) << jobs.err;
}

}  // namespace
