// The pack's exceptions, and the routines that turn its error codes into exceptions and back.
#pragma once

#include <cstdint>
#include <exception>
#include <string>

#include "platform/vcl/component.h"
#include "platform/vcl/exceptions.h"

class EORVException : public Exception {
 public:
  // ErrorCode is the code, sign included; the message is its ErrorText.
  explicit EORVException(int32_t code);
  // ErrorCode is 0; the message is the text.
  explicit EORVException(const std::string& text);

  int32_t ErrorCode;
};

// The groups of the pack's codes.
class EGeneral : public EORVException {
 public:
  using EORVException::EORVException;
};
class EOpenComm : public EORVException {
 public:
  using EORVException::EORVException;
};
class ESerialIO : public EORVException {
 public:
  using EORVException::EORVException;
};
class EModem : public EORVException {
 public:
  using EORVException::EORVException;
};
class ETrigger : public EORVException {
 public:
  using EORVException::EORVException;
};
class EProtocol : public EORVException {
 public:
  using EORVException::EORVException;
};
class EINI : public EORVException {
 public:
  using EORVException::EORVException;
};
class EFax : public EORVException {
 public:
  using EORVException::EORVException;
};
class ETapi : public EORVException {
 public:
  using EORVException::EORVException;
};
class ERas : public EORVException {
 public:
  using EORVException::EORVException;
};

// The codes with a class of their own.
class EBadArgument : public EGeneral {
 public:
  using EGeneral::EGeneral;
};
class EGotQuitMsg : public EGeneral {
 public:
  using EGeneral::EGeneral;
};
class EFaxBadFormat : public EFax {
 public:
  using EFax::EFax;
};
class EBadGraphicsFormat : public EFax {
 public:
  using EFax::EFax;
};
class EConvertAbort : public EFax {
 public:
  using EFax::EFax;
};
class EUnpackAbort : public EFax {
 public:
  using EFax::EFax;
};
class ECantMakeBitmap : public EFax {
 public:
  using EFax::EFax;
};
class EInvalidPageNumber : public EFax {
 public:
  using EFax::EFax;
};
class EFaxFileChanged : public EFax {
 public:
  using EFax::EFax;
};
class EFaxPageTooLarge : public EFax {
 public:
  using EFax::EFax;
};
class EImageDamaged : public EFax {
 public:
  using EFax::EFax;
};
class EImageTooLarge : public EFax {
 public:
  using EFax::EFax;
};
class EFaxTooManyPages : public EFax {
 public:
  using EFax::EFax;
};
class EFaxPageDamaged : public EFax {
 public:
  using EFax::EFax;
};

// Returns a code that is not negative, and any code while the component is being loaded from
// its form description. Otherwise raises: the code's own class; for the run time's codes
// (-162 to -2) EOutOfMemory for -8 and else EInOutError with the absolute value as its
// ErrorCode; for any other code EORVException with the text "Velt exception".
int32_t RaiseForCode(const TComponent* component, int32_t code);

// The code an exception stands for: the ErrorCode of the pack's exceptions, the negated error
// number of EInOutError, -8 for EOutOfMemory and -9999 for anything else.
int32_t CodeOfException(const std::exception& exception);
