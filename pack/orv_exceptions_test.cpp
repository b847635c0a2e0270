/*
 * Takes codes through RaiseForCode and the resulting exceptions back through CodeOfException. One
 * table lists for each failing code the exact class, its group, the message and the code read
 * back. The other tests cover calls that return instead of raising, exceptions built directly or
 * foreign to the pack, and the fixed version of the base component.
 */
#include "pack/orv_exceptions.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <typeinfo>

#include "pack/orv_base_component.h"
#include "pack/orv_error_codes.h"

namespace {

// Accepts derived classes too, unlike the typeid comparison, so it can test for a group such as
// EFax.
template <typename E>
bool IsA(const std::exception& e) {
  return dynamic_cast<const E*>(&e) != nullptr;
}

TEST(OrvExceptions, RaiseForCodeRaisesTheCodesClass) {
  const struct {
    int32_t code;
    // A reference, because a type_info cannot be copied.
    const std::type_info& type;
    bool (*in_group)(const std::exception&);
    const char* message;
    // Differs from the code given where the general exception drops it: -8054 reads back as 0.
    int32_t code_of_exception;
  } cases[] = {
      {ecFaxBadFormat, typeid(EFaxBadFormat), IsA<EFax>, "File is not an OVX file", -8001},
      {ecBadGraphicsFormat, typeid(EBadGraphicsFormat), IsA<EFax>, "Unsupported graphics file format", -8002},
      {ecConvertAbort, typeid(EConvertAbort), IsA<EFax>, "User aborted fax conversion", -8003},
      {ecUnpackAbort, typeid(EUnpackAbort), IsA<EFax>, "User aborted fax unpack", -8004},
      {ecCantMakeBitmap, typeid(ECantMakeBitmap), IsA<EFax>, "CreateBitmapIndirect API failure", -8005},
      {ecInvalidPageNumber, typeid(EInvalidPageNumber), IsA<EFax>, "Invalid page number specified for fax",
       -8053},
      {ecBadArgument, typeid(EBadArgument), IsA<EGeneral>, "Bad argument passed to function", -1002},
      {ecGotQuitMsg, typeid(EGotQuitMsg), IsA<EGeneral>, "Got quit message", -1003},
      {ecFileNotFound, typeid(EInOutError), IsA<Exception>, "File not found", -2},
      {ecDiskRead, typeid(EInOutError), IsA<Exception>, "Attempt to read beyond end of file", -100},
      {ecHardwareFailure, typeid(EInOutError), IsA<Exception>, "General failure", -162},
      {ecOutOfMemory, typeid(EOutOfMemory), IsA<Exception>, "Out of memory", -8},
      // Codes without a class of their own, table row or not.
      {-8054, typeid(EORVException), IsA<Exception>, "Velt exception", 0},
      {ecFaxGDIPrintError, typeid(EORVException), IsA<Exception>, "Velt exception", 0},
      {-1, typeid(EORVException), IsA<Exception>, "Velt exception", 0},
      {-163, typeid(EORVException), IsA<Exception>, "Velt exception", 0},
      {INT32_MIN, typeid(EORVException), IsA<Exception>, "Velt exception", 0},
  };
  // It is not in the loading state, so no case is held back from raising.
  TComponent component(nullptr);
  for (const auto& c : cases) {
    try {
      RaiseForCode(&component, c.code);
      // Reached only if the call returned. The code is reported and the loop goes on with the next
      // case.
      ADD_FAILURE() << c.code << " raised nothing";
    } catch (const Exception& e) {
      // Applied to a reference, typeid gives the class that was thrown and not Exception, so a
      // mere base class of the expected one would fail.
      EXPECT_EQ(typeid(e), c.type) << c.code;
      EXPECT_TRUE(c.in_group(e)) << c.code;
      EXPECT_EQ(e.Message, c.message) << c.code;
      EXPECT_EQ(CodeOfException(e), c.code_of_exception) << c.code;
    }
  }
}

TEST(OrvExceptions, RaiseForCodeReturnsWhatItDoesNotRaise) {
  TComponent component(nullptr);
  EXPECT_EQ(RaiseForCode(&component, 0), 0);
  // A null component skips the test for loading. The positive 8001 comes back unraised, although
  // ErrorText treats it like -8001.
  EXPECT_EQ(RaiseForCode(nullptr, 8001), 8001);
  component.Loading();  // read from a form description: nothing raises
  EXPECT_EQ(RaiseForCode(&component, ecFaxBadFormat), ecFaxBadFormat);
  EXPECT_EQ(RaiseForCode(&component, ecFileNotFound), ecFileNotFound);
  EXPECT_EQ(RaiseForCode(&component, -8054), -8054);
  // Ends the loading state, without which the codes below would still be returned and the
  // designing state would go untested.
  component.Loaded();
  component.SetDesigning(true);  // inside a designer the codes raise as ever
  EXPECT_THROW(RaiseForCode(&component, ecFaxBadFormat), EFaxBadFormat);
  EXPECT_THROW(RaiseForCode(nullptr, ecFileNotFound), EInOutError);
}

TEST(OrvExceptions, ConstructorsAndCodesOfOtherExceptions) {
  EORVException from_code(ecInvalidPageNumber);
  EXPECT_EQ(from_code.ErrorCode, -8053);
  EXPECT_EQ(from_code.Message, "Invalid page number specified for fax");
  EXPECT_STREQ(from_code.what(), "Invalid page number specified for fax");
  // The text is looked up without the sign, so 8001 finds the row of -8001 while ErrorCode stays
  // as given.
  EORVException positive(8001);
  EXPECT_EQ(positive.ErrorCode, 8001);  // the sign is kept
  EXPECT_EQ(positive.Message, "File is not an OVX file");
  // The derived classes inherit both constructors; the one from a text has no code to keep and
  // sets 0.
  EFax from_text(std::string("paper jam"));
  EXPECT_EQ(from_text.ErrorCode, 0);
  EXPECT_EQ(from_text.Message, "paper jam");

  // The run time's positive number is negated, so 101 gives the pack's code for a full disk.
  EXPECT_EQ(CodeOfException(EInOutError("Disk is full", 101)), -101);
  EXPECT_EQ(CodeOfException(EOutOfMemory()), -8);
  // An Exception outside the pack and an exception from the standard library both match none of
  // the known classes and share the fallback code.
  EXPECT_EQ(CodeOfException(Exception("plain")), -9999);
  EXPECT_EQ(CodeOfException(std::runtime_error("not the run time's")), -9999);
}

TEST(OrvBaseComponent, VersionAlwaysReadsTheSame) {
  TComponent form(nullptr);
  // The form is passed as owner and frees its components when it is destroyed, so the test does
  // not delete this one.
  auto* component = new TOrvBaseComponent(&form);
  component->SetVersion("v9.99");
  EXPECT_EQ(component->Version(), "v4.05");
  EXPECT_EQ(component->Owner(), &form);
}

}  // namespace
