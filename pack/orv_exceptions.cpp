#include "pack/orv_exceptions.h"

#include "pack/orv_error_codes.h"
#include "pack/orv_error_text.h"

EORVException::EORVException(int32_t code) : Exception(ErrorText(code)), ErrorCode(code) {}

EORVException::EORVException(const std::string& text) : Exception(text), ErrorCode(0) {}

namespace {

constexpr int32_t kUnknownExceptionCode = -9999;
constexpr int32_t kFirstRunTimeCode = -162;
constexpr int32_t kLastRunTimeCode = -2;

// Each instance throws the exact class E, and its address fits the function pointer in the table
// below.
template <typename E>
[[noreturn]] void Raise(int32_t code) {
  throw E(code);
}

struct CodeClass {
  int32_t code;
  void (*raise)(int32_t);
};

constexpr CodeClass kCodeClasses[] = {
    {ecBadArgument, Raise<EBadArgument>},         {ecGotQuitMsg, Raise<EGotQuitMsg>},
    {ecFaxBadFormat, Raise<EFaxBadFormat>},       {ecBadGraphicsFormat, Raise<EBadGraphicsFormat>},
    {ecConvertAbort, Raise<EConvertAbort>},       {ecUnpackAbort, Raise<EUnpackAbort>},
    {ecCantMakeBitmap, Raise<ECantMakeBitmap>},   {ecInvalidPageNumber, Raise<EInvalidPageNumber>},
    {ecFaxFileChanged, Raise<EFaxFileChanged>},   {ecFaxPageTooLarge, Raise<EFaxPageTooLarge>},
    {ecImageDamaged, Raise<EImageDamaged>},       {ecImageTooLarge, Raise<EImageTooLarge>},
    {ecFaxTooManyPages, Raise<EFaxTooManyPages>}, {ecFaxPageDamaged, Raise<EFaxPageDamaged>},
};

}  // namespace

int32_t RaiseForCode(const TComponent* component, int32_t code) {
  if (code >= 0) return code;
  if (component && component->ComponentState().Contains(csLoading)) return code;
  for (const CodeClass& entry : kCodeClasses) {
    // Does not return: the function throws, which also ends the loop.
    if (entry.code == code) entry.raise(code);
  }
  // Both ends belong to the range, so -1 and -163 pass on to the general exception.
  if (code >= kFirstRunTimeCode && code <= kLastRunTimeCode) {
    if (code == ecOutOfMemory) throw EOutOfMemory();
    // EInOutError holds the positive number, so -5 is stored as 5; CodeOfException negates it
    // again.
    throw EInOutError(ErrorText(code), -code);
  }
  throw EORVException(std::string("Velt exception"));
}

int32_t CodeOfException(const std::exception& exception) {
  if (auto* pack = dynamic_cast<const EORVException*>(&exception)) return pack->ErrorCode;
  if (auto* io = dynamic_cast<const EInOutError*>(&exception)) return -io->ErrorCode;
  if (dynamic_cast<const EOutOfMemory*>(&exception)) return ecOutOfMemory;
  return kUnknownExceptionCode;
}
