#include "app/UserFileSaves.h"

#include <new>

#include "platform/system/ErrorMessages.h"
#include "platform/system/Exceptions.h"
#include "platform/system/Format.h"
#include "platform/system/LastError.h"

namespace {
// Said as a load that runs out of memory is.
[[noreturn]] void RaiseNoMemoryToSave(const std::string& What, const std::string& FileName) {
  throw Exception(Format("There is not enough memory to save the %s as \"%s\".", {What, FileName}));
}
}  // namespace

void SaveUserFile(const std::string& What, const std::string& FileName, const std::function<bool()>& Save) {
  // A code an earlier call left is no cause of this save's failure.
  SetLastError(ERROR_SUCCESS);
  std::string Raised;
  try {
    if (Save()) return;
  } catch (const EAbort&) {
    // The user stopped the save: no failure to tell.
    throw;
  } catch (const EFCreateError&) {
    throw;
  } catch (const EFOpenError&) {
    throw;
  } catch (const EStreamError&) {
    // "Stream write error" says no more than the message below.
  } catch (const EOutOfMemory&) {
    RaiseNoMemoryToSave(What, FileName);
  } catch (const Exception& E) {
    Raised = E.GetMessage();
  } catch (const std::bad_alloc&) {
    // A copy or conversion for the file (a bitmap among them) had no memory.
    RaiseNoMemoryToSave(What, FileName);
  }
  const DWORD Code = GetLastError();
  std::string Cause = Code != ERROR_SUCCESS ? SysErrorMessage(Code) : std::string();
  if (Cause.empty()) Cause = Raised;
  throw Exception(Format("The %s could not be saved as \"%s\".", {What, FileName}) +
                  (Cause.empty() ? std::string() : " " + Cause));
}
