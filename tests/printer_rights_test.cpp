// Who may do what on the printer application, with ipptool as each client: users of the test's
// own over TCP (the owner of a job, another user, an administrator of the --admin-group), an
// anonymous client, and root over the administrators' domain socket. A refused operation
// changes nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "tests/support/platform/run_program.h"
#include "tests/support/platform/temp_machine.h"
#include "tests/support/system/place_fax_driver.h"
#include "tests/support/system/print_documents.h"
#include "tests/support/system/printer_application.h"
#include "tests/support/system/test_users.h"

namespace {

namespace fs = std::filesystem;
using namespace test_support;

constexpr char kIpptool[] = "/usr/bin/ipptool";
constexpr char kPassword[] = "Fax-Rights-1";
const std::string kTests = KF_SOURCE_DIR "/tests/ipptool/";

// The status of the last request ipptool made ("client-error-forbidden").
std::string LastStatus(const std::string& output) {
  std::istringstream lines(output);
  std::string status;
  for (std::string line; std::getline(lines, line);) {
    const size_t at = line.find("status-code = ");
    if (at != std::string::npos) status = line.substr(at + 14, line.find(' ', at + 14) - at - 14);
  }
  return status;
}

class PrinterRightsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!users_.Ready()) GTEST_SKIP() << "only root makes the test's users";
    owner_ = users_.Add("owner", kPassword);
    other_ = users_.Add("other", kPassword);
    admin_ = users_.Add("admin", kPassword, true);
    StartPrinter();
  }
  // Starts the printer application, stopping the one before.
  void StartPrinter() {
    printer_.reset();
    printer_ = std::make_unique<PrinterApplication>(
        machine_.Dir(), "", std::vector<std::pair<std::string, std::string>>{},
        std::vector<std::string>{"--admin-group", users_.Group(), "--socket", socket_.Path()});
  }

  // The printer's URI for the user (with the password), anonymous for "".
  std::string UriFor(const std::string& user) const {
    if (user.empty()) return printer_->Uri();
    return "ipp://" + user + ":" + kPassword + "@localhost:" + printer_->Port() + "/ipp/print";
  }
  // ipptool -tv ARGS... URI TEST, TEST one of ours.
  static ProgramResult Ipptool(const std::vector<std::string>& args, const std::string& uri,
                               const std::string& test = "operation.test") {
    std::vector<std::string> argv = {kIpptool, "-tv"};
    argv.insert(argv.end(), args.begin(), args.end());
    argv.push_back(uri);
    argv.push_back(kTests + test);
    return RunProgram(argv);
  }
  // The operation by the user, on the job when one is given; the status it gets.
  std::string Status(const std::string& user, const std::string& operation, int job = 0) const {
    return LastStatus(
        Ipptool({"-d", "operation=" + operation, "-d", "job-id=" + std::to_string(job)}, UriFor(user)).out);
  }
  // The job's attributes as the user sees them.
  std::string JobAsSeenBy(const std::string& user, int job) const {
    return Ipptool({"-d", "operation=Get-Job-Attributes", "-d", "job-id=" + std::to_string(job)},
                   UriFor(user))
        .out;
  }
  // Prints a text as the user; the job's id.
  int Print(const std::string& user) const {
    const std::string id = IpptoolValue(
        Ipptool({"-f", text_.string(), "-d", "filetype=text/plain", "-d", "job-name=" + JobName(user)},
                UriFor(user), "print-job-as-user.test")
            .out,
        "job-id");
    return id.empty() ? 0 : std::stoi(id);
  }
  // curl's answer to a web page, as the user (anonymous for ""), with curl's other arguments: its
  // body, then its HTTP status on a line of its own.
  std::string Get(const std::string& page, const std::string& user,
                  const std::vector<std::string>& args = {}) const {
    std::vector<std::string> argv = {"/usr/bin/curl", "-s", "-w", "\n%{http_code}"};
    if (!user.empty()) argv.insert(argv.end(), {"-u", user + ":" + kPassword});
    argv.insert(argv.end(), args.begin(), args.end());
    argv.push_back(printer_->WebUri() + page);
    return RunProgram(argv).out;
  }
  static std::string JobName(const std::string& user) {
    return "Salaries of " + (user.empty() ? "all" : user);
  }

  FaxMachine machine_;
  fs::path text_ = PrintDocuments(machine_.Dir()).Text("Confidential.\n");
  TestUsers users_;
  std::string owner_, other_, admin_;
  AdminSocket socket_;
  std::unique_ptr<PrinterApplication> printer_;
};

TEST_F(PrinterRightsTest, OnlyAdministratorsManageThePrinter) {
  struct Case {
    const std::string& user;
    std::string status;
  };
  const std::string anonymous;
  const Case refused[] = {{anonymous, "client-error-not-authenticated"}, {owner_, "client-error-forbidden"}};
  const std::string system_uri = "ipp://localhost:" + printer_->Port() + "/ipp/system";
  for (const Case& c : refused) {
    EXPECT_EQ(Status(c.user, "Pause-Printer"), c.status) << c.user;
    EXPECT_EQ(Status(c.user, "Hold-New-Jobs"), c.status) << c.user;
    EXPECT_EQ(
        LastStatus(Ipptool({"-d", "location=Basement"}, UriFor(c.user), "set-printer-location.test").out),
        c.status)
        << c.user;
  }
  EXPECT_EQ(LastStatus(Ipptool({}, system_uri, "shutdown.test").out), "client-error-not-authenticated");
  EXPECT_EQ(printer_->PrinterAttribute("printer-state"), "idle");
  EXPECT_EQ(printer_->PrinterAttribute("printer-state-reasons"), "other-warning");  // no client receives here

  EXPECT_EQ(Status(admin_, "Pause-Printer"), "successful-ok");
  EXPECT_EQ(printer_->PrinterAttribute("printer-state"), "stopped");
  EXPECT_EQ(Status(admin_, "Resume-Printer"), "successful-ok");
  EXPECT_EQ(Status(admin_, "Hold-New-Jobs"), "successful-ok");
  EXPECT_NE(printer_->PrinterAttribute("printer-state-reasons").find("hold-new-jobs"), std::string::npos);
}

TEST_F(PrinterRightsTest, AJobIsItsOwnersAndTheAdministrators) {
  // Paused, the printer keeps the jobs waiting.
  ASSERT_EQ(Status(admin_, "Pause-Printer"), "successful-ok");
  const int owned = Print(owner_);
  const int anonymous = Print("");
  ASSERT_GT(owned, 0);
  ASSERT_GT(anonymous, 0);

  // Its name and owner: to the owner and the administrators.
  for (const std::string& user : {owner_, admin_}) {
    const std::string seen = JobAsSeenBy(user, owned);
    EXPECT_EQ(IpptoolValue(seen, "job-name"), JobName(owner_)) << user;
    EXPECT_EQ(IpptoolValue(seen, "job-originating-user-name"), owner_) << user;
  }
  for (const std::string& user : {other_, std::string()}) {
    const std::string seen = JobAsSeenBy(user, owned);
    EXPECT_EQ(IpptoolValue(seen, "job-state"), "pending") << user;
    EXPECT_EQ(IpptoolValue(seen, "job-name"), "") << user;
    EXPECT_EQ(IpptoolValue(seen, "job-originating-user-name"), "") << user;
  }
  EXPECT_EQ(IpptoolValue(JobAsSeenBy("", anonymous), "job-originating-user-name"), "anonymous");
  const std::string listed_to_other = Ipptool({"-d", "operation=Get-Jobs"}, UriFor(other_)).out;
  EXPECT_EQ(listed_to_other.find("Salaries"), std::string::npos) << listed_to_other;
  EXPECT_EQ(listed_to_other.find(owner_), std::string::npos) << listed_to_other;
  const std::string listed_to_admin = Ipptool({"-d", "operation=Get-Jobs"}, UriFor(admin_)).out;
  EXPECT_NE(listed_to_admin.find(JobName(owner_)), std::string::npos) << listed_to_admin;

  // Cancel, hold, release: the owner or an administrator; a refusal leaves the job as it was.
  EXPECT_EQ(Status("", "Cancel-Job", owned), "client-error-not-authenticated");
  EXPECT_EQ(Status(other_, "Cancel-Job", owned), "client-error-forbidden");
  EXPECT_EQ(Status(other_, "Hold-Job", owned), "client-error-forbidden");
  EXPECT_EQ(Status(other_, "Cancel-Job", anonymous), "client-error-forbidden");
  EXPECT_EQ(printer_->Job(owned).state, "pending");
  EXPECT_EQ(Status(owner_, "Hold-Job", owned), "successful-ok");
  EXPECT_EQ(printer_->Job(owned).state, "pending-held");
  EXPECT_EQ(Status(other_, "Release-Job", owned), "client-error-forbidden");
  EXPECT_EQ(printer_->Job(owned).state, "pending-held");
  EXPECT_EQ(Status(owner_, "Release-Job", owned), "successful-ok");
  EXPECT_EQ(Status(admin_, "Cancel-Job", owned), "successful-ok");
  EXPECT_EQ(printer_->Job(owned).state, "canceled");
  EXPECT_EQ(Status("", "Cancel-Job", anonymous), "successful-ok");
}

// A request naming its user, or its choice of jobs, twice gets no user at another's jobs (PAPPL
// reads the first attribute of a name); Cancel-My-Jobs, for which PAPPL cancels every job, is
// the administrators'.
TEST_F(PrinterRightsTest, NoRepeatedAttributeGetsAtAnotherUsersJobs) {
  ASSERT_EQ(Status(admin_, "Pause-Printer"), "successful-ok");
  const int owned = Print(owner_);
  ASSERT_GT(owned, 0);
  for (const std::string& user : {other_, std::string()}) {
    const std::string out = Ipptool({"-d", "victim=" + owner_}, UriFor(user), "repeated-attributes.test").out;
    EXPECT_EQ(out.find("Salaries"), std::string::npos) << user << out;
    EXPECT_EQ(printer_->Job(owned).state, "pending") << user;
  }
  EXPECT_EQ(Status(owner_, "Cancel-My-Jobs"), "client-error-forbidden");
  EXPECT_EQ(Status(admin_, "Cancel-My-Jobs"), "successful-ok");
  EXPECT_EQ(printer_->Job(owned).state, "canceled");
}

// Events name jobs and their owners: a subscription to the printer's (every job's) is the
// administrators', one to a job's its owner's, and a subscription is read by its owner alone.
TEST_F(PrinterRightsTest, SubscriptionsAreTheirOwnersAndTheAdministrators) {
  ASSERT_EQ(Status(admin_, "Pause-Printer"), "successful-ok");
  const int owned = Print(owner_);
  ASSERT_GT(owned, 0);
  const std::string job = "job-id=" + std::to_string(owned);
  auto subscribe = [&](const std::string& user, const std::vector<std::string>& args) {
    return Ipptool(args, UriFor(user), "subscribe.test").out;
  };
  EXPECT_EQ(LastStatus(subscribe("", {})), "client-error-not-authenticated");
  EXPECT_EQ(LastStatus(subscribe(owner_, {})), "client-error-forbidden");
  EXPECT_EQ(LastStatus(subscribe(admin_, {})), "successful-ok");
  EXPECT_EQ(LastStatus(subscribe(other_, {"-d", job})), "client-error-forbidden");
  const std::string subscribed = subscribe(owner_, {"-d", job});
  ASSERT_EQ(LastStatus(subscribed), "successful-ok") << subscribed;
  const std::string subscription = "subscription-id=" + IpptoolValue(subscribed, "notify-subscription-id");

  auto read = [&](const std::string& user, const std::string& operation) {
    return Ipptool({"-d", "operation=" + operation, "-d", subscription, "-d", job}, UriFor(user),
                   "subscription.test")
        .out;
  };
  for (const char* operation : {"Get-Notifications", "Get-Subscription-Attributes"}) {
    EXPECT_EQ(LastStatus(read("", operation)), "client-error-not-authenticated") << operation;
    EXPECT_EQ(LastStatus(read(other_, operation)), "client-error-forbidden") << operation;
    EXPECT_EQ(LastStatus(read(owner_, operation)), "successful-ok") << operation;
  }
  const std::string listed_to_other = read(other_, "Get-Subscriptions");
  EXPECT_EQ(LastStatus(listed_to_other), "successful-ok");
  EXPECT_EQ(listed_to_other.find("notify-subscriber-user-name"), std::string::npos) << listed_to_other;
  EXPECT_NE(
      read(admin_, "Get-Subscriptions").find("notify-subscriber-user-name (nameWithoutLanguage) = " + owner_),
      std::string::npos);
}

TEST_F(PrinterRightsTest, TheWebPagesThatChangeSettingsAreTheAdministrators) {
  ASSERT_EQ(Status(admin_, "Pause-Printer"), "successful-ok");
  ASSERT_GT(Print(owner_), 0);
  const std::string home = Get("", "");
  EXPECT_NE(home.find("Stopped: 1 waiting."), std::string::npos) << home;
  EXPECT_EQ(home.find("Salaries"), std::string::npos) << home;
  EXPECT_EQ(home.find("session"), std::string::npos) << home;  // no form, no form token
  for (const char* page : {"media", "printing", "config"}) {
    EXPECT_TRUE(Get(page, "").ends_with("\n401")) << page;
    EXPECT_TRUE(Get(page, owner_).ends_with("\n403")) << page;
    EXPECT_TRUE(Get(page, admin_).ends_with("\n200")) << page;
  }
}

// The list of jobs shows a user their own jobs, each linking to its page, an administrator
// every job; an anonymous client is asked to log in.
TEST_F(PrinterRightsTest, TheJobListShowsAUserTheirOwnJobs) {
  ASSERT_EQ(Status(admin_, "Pause-Printer"), "successful-ok");
  const int owned = Print(owner_);
  const int anonymous = Print("");
  ASSERT_GT(owned, 0);
  ASSERT_GT(anonymous, 0);
  const std::string link = "<a href=\"/job?" + std::to_string(owned) + "\">";
  EXPECT_TRUE(Get("jobs", "").ends_with("\n401"));
  const std::string to_owner = Get("jobs", owner_);
  EXPECT_TRUE(to_owner.ends_with("\n200"));
  EXPECT_NE(to_owner.find(link), std::string::npos) << to_owner;
  EXPECT_NE(to_owner.find(JobName(owner_)), std::string::npos) << to_owner;
  EXPECT_EQ(to_owner.find(JobName("")), std::string::npos) << to_owner;
  const std::string to_other = Get("jobs", other_);
  EXPECT_NE(to_other.find("No jobs of yours."), std::string::npos) << to_other;
  EXPECT_EQ(to_other.find("Salaries"), std::string::npos) << to_other;
  const std::string to_admin = Get("jobs", admin_);
  EXPECT_NE(to_admin.find(link), std::string::npos) << to_admin;
  EXPECT_NE(to_admin.find(JobName("")), std::string::npos) << to_admin;
}

// A job's page holds the buttons that release and cancel it, which work for its owner (with the
// page's form token) and for nobody else.
TEST_F(PrinterRightsTest, AJobsPageReleasesAndCancelsItForItsOwner) {
  const auto held_job = [&] {
    return IpptoolValue(
        Ipptool({"-f", text_.string(), "-d", "filetype=text/plain", "-d", "job-hold-until=indefinite"},
                UriFor(owner_), "print-job-as-user.test")
            .out,
        "job-id");
  };
  const std::string released = held_job(), cancelled = held_job();
  ASSERT_FALSE(released.empty());
  ASSERT_FALSE(cancelled.empty());
  const std::string page = Get("job?" + released, owner_);
  EXPECT_NE(page.find("value=\"Release Job\""), std::string::npos) << page;
  EXPECT_NE(page.find("value=\"Cancel Job\""), std::string::npos) << page;
  const std::string token_field = "name=\"session\" value=\"";
  const size_t token_at = page.find(token_field);
  ASSERT_NE(token_at, std::string::npos) << page;
  const size_t token_start = token_at + token_field.size();
  const std::string token = page.substr(token_start, page.find('"', token_start) - token_start);
  const auto post = [&](const std::string& user, const std::string& id, const std::string& form) {
    return Get("job?" + id, user, {"-d", form});
  };
  const std::string release = "session=" + token + "&action=release-job";
  const std::string cancel = "session=" + token + "&action=cancel-job";
  EXPECT_TRUE(post(other_, released, release).ends_with("\n403"));
  EXPECT_TRUE(post(other_, cancelled, cancel).ends_with("\n403"));
  EXPECT_TRUE(post(owner_, released, "session=forged&action=release-job").ends_with("\n400"));
  EXPECT_EQ(printer_->Job(std::stoi(released)).state, "pending-held");
  EXPECT_EQ(printer_->Job(std::stoi(cancelled)).state, "pending-held");

  EXPECT_TRUE(post(owner_, cancelled, cancel).ends_with("\n303"));
  EXPECT_EQ(printer_->Job(std::stoi(cancelled)).state, "canceled");
  EXPECT_TRUE(post(owner_, released, release).ends_with("\n303"));
  EXPECT_EQ(printer_->WaitForJob(std::stoi(released)).state, "aborted");  // no client
  EXPECT_TRUE(post(owner_, released, cancel).ends_with("\n400"));         // it ended
  EXPECT_EQ(printer_->Job(std::stoi(released)).state, "aborted");
}

// A web form's token posts the form for the administrator who was shown it, in that run of the
// printer application: another administrator's token, or one of a run before, changes nothing.
TEST_F(PrinterRightsTest, AFormTokenPostsOnlyForItsAdministratorInItsRun) {
  const std::string second_admin = users_.Add("admin2", kPassword, true);
  auto curl = [&](const std::string& user, const std::vector<std::string>& args) {
    std::vector<std::string> argv = {"/usr/bin/curl", "-s", "-u", user + ":" + kPassword};
    argv.insert(argv.end(), args.begin(), args.end());
    argv.push_back(printer_->WebUri() + "printing");
    return RunProgram(argv).out;
  };
  auto token_shown_to = [&](const std::string& user) {
    const std::string page = curl(user, {});
    const std::string field = "name=\"session\" value=\"";
    const size_t at = page.find(field);
    return at == std::string::npos
               ? ""
               : page.substr(at + field.size(), page.find('"', at + field.size()) - at - field.size());
  };
  auto post = [&](const std::string& user, const std::string& token) {
    return curl(user, {"-d", "session=" + token, "-d", "print-quality=draft"});
  };
  constexpr char kRefused[] = "Invalid form submission.";
  const std::string token = token_shown_to(admin_);
  ASSERT_EQ(token.size(), 64u) << token;
  EXPECT_NE(token_shown_to(second_admin), token);

  EXPECT_NE(post(second_admin, token).find(kRefused), std::string::npos);
  EXPECT_EQ(printer_->PrinterAttribute("print-quality-default"), "normal");
  EXPECT_NE(post(admin_, token).find("Changes saved."), std::string::npos);
  EXPECT_EQ(printer_->PrinterAttribute("print-quality-default"), "draft");

  StartPrinter();
  const std::string page = post(admin_, token);
  EXPECT_NE(page.find(kRefused), std::string::npos) << page;
}

TEST_F(PrinterRightsTest, TheSocketIsOpenToTheAdministratorsAlone) {
  const std::string uri = socket_.PrinterUri();
  // Root, an administrator, is trusted over the socket without a password.
  EXPECT_EQ(LastStatus(Ipptool({"-d", "operation=Pause-Printer"}, uri).out), "successful-ok");
  EXPECT_EQ(LastStatus(Ipptool({"-d", "operation=Resume-Printer"}, uri).out), "successful-ok");
  // Another user does not reach it.
  const ProgramResult other = RunProgram({"/usr/sbin/runuser", "-u", other_, "--", kIpptool, "-tv", "-d",
                                          "operation=Pause-Printer", uri, kTests + "operation.test"});
  EXPECT_NE(other.status, 0);
  EXPECT_EQ(LastStatus(other.out), "") << other.out;
  EXPECT_EQ(printer_->PrinterAttribute("printer-state"), "idle");

  // A socket in a folder open to others is refused at the start.
  const fs::path open_folder = MakeTempDir("kf-open-socket");
  fs::permissions(open_folder, fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
  const ProgramResult refused =
      RunProgram({ProgramPath("kelvofax-printer"), "--machine", machine_.Dir().string(), "--port", "0",
                  "--socket", (open_folder / "printer.sock").string()});
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("is open to users who are not administrators"), std::string::npos)
      << refused.err;
  fs::remove_all(open_folder);
}

// A job's page and its fax are its owner's and the administrators': anonymous clients are asked
// to log in, other users refused.
TEST_F(PrinterRightsTest, AJobsFaxIsItsOwnersAndTheAdministrators) {
  const int job = Print(owner_);
  ASSERT_GT(job, 0);
  printer_->WaitForJob(job);  // no client: aborted, its fax kept all the same
  const std::string id = std::to_string(job);
  auto get = [&](const std::string& path, const std::string& user, const fs::path& to = "/dev/null") {
    std::vector<std::string> argv = {"/usr/bin/curl", "-s", "-o", to.string(), "-w", "%{http_code}"};
    if (!user.empty()) argv.insert(argv.end(), {"-u", user + ":" + kPassword});
    argv.push_back(printer_->WebUri() + path);
    return RunProgram(argv).out;
  };
  for (const std::string& path :
       std::vector<std::string>{"job?" + id, "job/fax.ovx?" + id, "job/fax.pdf?" + id}) {
    EXPECT_EQ(get(path, ""), "401") << path;
    EXPECT_EQ(get(path, other_), "403") << path;
    EXPECT_EQ(get(path, owner_), "200") << path;
    EXPECT_EQ(get(path, admin_), "200") << path;
  }
  const fs::path downloaded = machine_.Dir() / "downloaded.ovx";
  ASSERT_EQ(get("job/fax.ovx?" + id, owner_, downloaded), "200");
  EXPECT_EQ(ReadFileBytes(downloaded),
            ReadFileBytes(machine_.Dir() / "kelvofax-printer-faxes" /
                          (std::to_string(job) + "-Salaries_of_" + owner_ + ".ovx")));
  EXPECT_EQ(get("job?" + std::to_string(job + 1), admin_), "404");
}

}  // namespace
