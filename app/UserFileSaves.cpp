#include "app/UserFileSaves.h"

#include <new>

#include "app/MessageTexts.h"

#include "platform/system/ErrorMessages.h"
#include "platform/system/Exceptions.h"
#include "platform/system/Files.h"
#include "platform/system/Format.h"
#include "platform/system/LastError.h"
#include "platform/system/Refusals.h"
#include "platform/system/Strings.h"

namespace {
struct TSaveTexts {
  TMessageText NoMemory;
  TMessageText NotSaved;
};
constexpr TSaveTexts SaveTexts[] = {{msResultSaveMemory, msResultNotSaved},
                                    {msMovieSaveMemory, msMovieNotSaved},
                                    {msProjectSaveMemory, msProjectNotSaved},
                                    {msResultSaveMemory, msResultNotSaved}};

const TSaveTexts& TextsOf(TSavedFile What) {
  return SaveTexts[static_cast<int>(What)];
}

// The JPEG and PNG writers code a result row by row; others (JPEG 2000 among them) hold more of
// it at once.
bool SavedInRows(const std::string& FileName) {
  const std::string Ext = LowerCase(ExtractFileExt(FileName));
  return Ext == ".jpg" || Ext == ".jpeg" || Ext == ".jpe" || Ext == ".png";
}

// Said as a load that runs out of memory is, with the way out a result has.
[[noreturn]] void RaiseNoMemoryToSave(TSavedFile What, const std::string& FileName) {
  std::string Said = Format(MessageText(TextsOf(What).NoMemory), {FileName});
  const bool Result = What == TSavedFile::Result || What == TSavedFile::AutomaticResult;
  if (Result && !SavedInRows(FileName)) Said += " " + MessageText(msSmallerFormatAdvice);
  throw Exception(Said + "\r\n" + MessageText(msSaveMemoryAdvice));
}

// The cause, and where the user chose the folder, the way out: the same folder fails again.
[[noreturn]] void RaiseFolderNotWritten(TSavedFile What, const std::string& Cause) {
  throw EFolderNotWritten(
      What == TSavedFile::AutomaticResult ? Cause : Cause + "\r\n" + MessageText(msOtherFolderAdvice));
}
}  // namespace

void SaveUserFile(TSavedFile What, const std::string& FileName, const std::function<bool()>& Save) {
  // A code an earlier call left is no cause of this save's failure.
  SetLastError(ERROR_SUCCESS);
  std::string Raised;
  try {
    if (Save()) return;
  } catch (const EAbort&) {
    // The user stopped the save: no failure to tell.
    throw;
  } catch (const TPathProblemCarrier& Failed) {
    // The file could not be made or opened: what failed on which path, in the user's language.
    RaiseFolderNotWritten(What, PathProblemMessage(Failed.PathProblem()));
  } catch (const EFCreateError& E) {
    RaiseFolderNotWritten(What, E.GetMessage());
  } catch (const EFOpenError& E) {
    RaiseFolderNotWritten(What, E.GetMessage());
  } catch (const EStreamError&) {
    // "Stream write error" says no more than the message below.
  } catch (const EOutOfMemory&) {
    RaiseNoMemoryToSave(What, FileName);
  } catch (const Exception& E) {
    // A writer's refusal in the user's language: its message is the library's English.
    if (const auto* Refused = dynamic_cast<const TRefusalCarrier*>(&E);
        Refused != nullptr && RefusalAdvice(Refused->Refusal().Kind) == TRefusalAdvice::FreeMemory)
      RaiseNoMemoryToSave(What, FileName);
    Raised = ReasonText(E);
  } catch (const std::bad_alloc&) {
    // A copy or conversion for the file (a bitmap among them) had no memory.
    RaiseNoMemoryToSave(What, FileName);
  }
  const DWORD Code = GetLastError();
  std::string Cause = Code != ERROR_SUCCESS ? SysErrorMessage(Code) : std::string();
  if (Cause.empty()) Cause = Raised;
  throw Exception(Format(MessageText(TextsOf(What).NotSaved), {FileName}) +
                  (Cause.empty() ? std::string() : " " + Cause));
}
