#include "app/MessageTexts.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <string_view>

#include "app/Functions.h"
#include "platform/system/IniFiles.h"

namespace {
struct TMessageRow {
  TMessageText Message;
  const char* Key;
  const char* English;
};

// In the order of TMessageText.
constexpr TMessageRow MessageRows[] = {
    {msWarning, "Warning", "Warning"},
    {msInstanceUnchecked, "InstanceUnchecked",
     "Whether the program already runs cannot be checked, so it may run twice."},
    {msInstanceAdvice, "InstanceAdvice",
     "What you can do: if a folder or file named above belongs to another user, have it removed; if a "
     "copy of Tilvarok no longer answers, end it; or set TMPDIR (or TEMP, which comes first) to a folder "
     "of your own and start the program again. Where XDG_RUNTIME_DIR is set, its folder holds the lock "
     "instead and must be yours."},
    {msTempFolderAdvice, "TempFolderAdvice",
     "To use another folder, set TMPDIR (or TEMP, which comes first) to a folder of your own and start "
     "the program again."},
    {msFolderNotMade, "FolderNotMade", PathProblemEnglish(TPathProblemKind::FolderNotMade)},
    {msFolderIsLink, "FolderIsLink", PathProblemEnglish(TPathProblemKind::FolderIsLink)},
    {msNotAFolder, "NotAFolder", PathProblemEnglish(TPathProblemKind::NotAFolder)},
    {msFolderUnusable, "FolderUnusable", PathProblemEnglish(TPathProblemKind::FolderUnusable)},
    {msFolderOfAnotherUser, "FolderOfAnotherUser", PathProblemEnglish(TPathProblemKind::FolderOfAnotherUser)},
    {msFolderNotClosed, "FolderNotClosed", PathProblemEnglish(TPathProblemKind::FolderNotClosed)},
    {msLockFileLocked, "LockFileLocked", PathProblemEnglish(TPathProblemKind::LockFileLocked)},
    {msLockFileUnusable, "LockFileUnusable", PathProblemEnglish(TPathProblemKind::LockFileUnusable)},
    {msFileNotCreated, "FileNotCreated", PathProblemEnglish(TPathProblemKind::FileNotCreated)},
    {msFileNotOpened, "FileNotOpened", PathProblemEnglish(TPathProblemKind::FileNotOpened)},
    {msMovieNotWritten, "MovieNotWritten", "The movie could not be written to \"%s\"."},
    {msCodecRefused, "CodecRefused", "The movie could not be made with the codec \"%s\"."},
    {msNoCodec, "NoCodec", "No video codec is available to make the movie."},
    {msHandDrawnMovie, "HandDrawnMovie",
     "A movie cannot be made of \"%s\": its pictures are drawn by hand. Please choose another pattern "
     "in the script."},
    {msNoMovieYet, "NoMovieYet", "There is no movie to save yet."},
    {msScriptInvalid, "ScriptInvalid", "Warning: script data not valid. Please check data."},
    {msFXInvalid, "FXInvalid", "Warning: FX data not valid. The first dataset must start with Frame 0."},
    {msTooManyKeyFrames, "TooManyKeyFrames",
     "Warning: script has more than %s key frames. Only the first %s were kept."},
    {msMosaicMemory, "MosaicMemory", "There is not enough memory to build the mosaic."},
    {msMovieMemory, "MovieMemory", "There is not enough memory to make the movie."},
    {msPlayerMemory, "PlayerMemory",
     "There is not enough memory to open the movie in the player. The movie was made and can be saved "
     "with \"Save video\" in the menu bar."},
    {msLoadMemory, "LoadMemory", "There is not enough memory to load the picture \"%s\"."},
    {msResultSaveMemory, "ResultSaveMemory", "There is not enough memory to save the result as \"%s\"."},
    {msMovieSaveMemory, "MovieSaveMemory", "There is not enough memory to save the movie as \"%s\"."},
    {msProjectSaveMemory, "ProjectSaveMemory", "There is not enough memory to save the project as \"%s\"."},
    {msSmallerFormatAdvice, "SmallerFormatAdvice",
     "Saved as a JPEG or PNG file, the result needs less memory."},
    {msOpenAgainAdvice, "OpenAgainAdvice",
     "Nothing is known to be wrong with the file: please open it again."},
    {msLoadMemoryAdvice, "LoadMemoryAdvice", "Please close other programs, or choose a smaller picture."},
    {msMosaicMemoryAdvice, "MosaicMemoryAdvice",
     "Please close other programs, or use a smaller picture or multiplier."},
    {msMovieMemoryAdvice, "MovieMemoryAdvice",
     "Please close other programs, or choose a smaller movie size."},
    {msSaveMemoryAdvice, "SaveMemoryAdvice", "Please close other programs and save again."},
    {msOtherFolderAdvice, "OtherFolderAdvice", "Please save it in another folder."},
    {msResultNotSaved, "ResultNotSaved", "The result could not be saved as \"%s\"."},
    {msMovieNotSaved, "MovieNotSaved", "The movie could not be saved as \"%s\"."},
    {msProjectNotSaved, "ProjectNotSaved", "The project could not be saved as \"%s\"."},
    {msEmptyResult, "EmptyResult", "The result is empty: there is nothing to save."},
    {msPictureNotLoaded, "PictureNotLoaded", "The picture \"%s\" could not be loaded."},
    {msPictureIncomplete, "PictureIncomplete", "The picture \"%s\" is incomplete."},
    {msPictureUnreadable, "PictureUnreadable", "The picture \"%s\" cannot be read."},
    {msPictureTooLarge, "PictureTooLarge", "It is %s x %s pixels, more than %s megapixels."},
    {msPictureTooComplex, "PictureTooComplex", "The picture \"%s\" is too large or too complex to load."},
    {msSmallerPicture, "SmallerPicture", "Please choose a smaller picture."},
    {msOtherPictureAdvice, "OtherPictureAdvice",
     "Please choose another picture, or save this one again with another program first."},
    {msOtherPicture, "OtherPicture", "Please choose another picture."},
    {msConvertPictureAdvice, "ConvertPictureAdvice",
     "Please choose another picture, or convert this one to PNG, JPEG or TIFF with another program first."},
    {msSourceTooLarge, "SourceTooLarge",
     "The picture \"%s\" would be %s x %s pixels with its rim and multiplier, %s."},
    {msSourceTooLargeNoRim, "SourceTooLargeNoRim",
     "The picture \"%s\" would be %s x %s pixels with its multiplier, %s."},
    {msMorePixelsThan, "MorePixelsThan", "more than %s megapixels"},
    {msLongerSideThan, "LongerSideThan", "a side longer than %s pixels"},
    {msNoRimAdvice, "NoRimAdvice", "Without the white rim it would be small enough."},
    {msSmallerMultiplier, "SmallerMultiplier", "Please choose a smaller multiplier."},
    {msNoRimSmallerMultiplier, "NoRimSmallerMultiplier",
     "Without the white rim and with a smaller multiplier it would be small enough."},
    {msIncompleteShown, "IncompleteShown",
     "The rest of the picture is missing; the part that was read is shown."},
    {msOpenPictureMadeFrom, "OpenPictureMadeFrom", "Please open the picture the %s file was made from."},
    {msWrittenNotRead, "WrittenNotRead", "It is a %s file; Tilvarok writes %s files but cannot read them."},
    {msSkinNotLoaded, "SkinNotLoaded", "The skin \"%s\" could not be loaded: %s"},
    {msHelpMissing, "HelpMissing", "The help file \"%s\" is missing."},
    {msHelpNoProgram, "HelpNoProgram", "The help could not be shown: no program to open it was found."},
    {msOpenHelpInBrowser, "OpenHelpInBrowser", "It is the file \"%s\"; please open it in a web browser."},
    {msNoProgramToOpen, "NoProgramToOpen", "\"%s\" could not be opened: no program to open it was found."},
    {msOwnLanguageGreeting, "OwnLanguageGreeting", "Hi."},
    {msOwnLanguageQuestion, "OwnLanguageQuestion", "Would you like to have Tilvarok in your own language?"},
    {msOwnLanguageAvailable, "OwnLanguageAvailable",
     "Tilvarok is already multi-lingual: currently English, German and Dutch are available."},
    {msOwnLanguageHelpWanted, "OwnLanguageHelpWanted",
     "We are looking for people who can support us to translate the interface."},
    {msOwnLanguageFiles, "OwnLanguageFiles",
     "In the subfolder \"Languages\" you find the translation files. Just have a look."},
    {msOwnLanguageSupport, "OwnLanguageSupport", "If you are available to support us, please let us know."},
    {msOwnLanguageThanks, "OwnLanguageThanks", "Thank you !"},
    {msUpdatePageUnreachable, "UpdatePageUnreachable", "The update page could not be reached."},
    {msDownloadFailed, "DownloadFailed", "The download failed."},
    {msConfirmProjectDeletion, "ConfirmProjectDeletion", "Confirm deletion of \"%s\""},
    {msProjectNotDeleted, "ProjectNotDeleted", "Project \"%s\" could not be deleted."},
    {msProjectDeleted, "ProjectDeleted", "Project \"%s\" has been deleted."},
    {msProjectSaved, "ProjectSaved", "Project \"%s\" successfully saved"},
    {msProjectNotOpened, "ProjectNotOpened", "Project \"%s\" could not be opened."},
    {msProjectOpened, "ProjectOpened", "Project \"%s\" successfully opened."},
    {msSaveVideoMenu, "SaveVideoMenu", "Save video"},
    {msProjectsMenu, "ProjectsMenu", "Projects"},
    {msSaveProjectMenu, "SaveProjectMenu", "Save project"},
    {msOpenProjectMenu, "OpenProjectMenu", "Open project"},
    {msDeleteProjectMenu, "DeleteProjectMenu", "Delete project"},
    {msOtherLanguagesMenu, "OtherLanguagesMenu", "Other languages?"},
    {msOpenPlayerAtCompletion, "OpenPlayerAtCompletion", "Open player at completion"},
    {msSameAsSource, "SameAsSource", "Same as source"},
    {msPlayerTitle, "PlayerTitle", "Video Player"},
    {msPlayerControl, "PlayerControl", "Player Control"},
    {msPlayerFrame, "PlayerFrame", "Frame: %d/%d"},
    {msPlayerLength, "PlayerLength", "Length: %s"},
    {msUnknownCodec, "UnknownCodec", "<unknown codec>"},
    {msAboutTitle, "AboutTitle", "About Tilvarok"},
    {msZoomOut, "ZoomOut", "Zoom out"},
    {msZoomIn, "ZoomIn", "Zoom in"},
    {msZoomFit, "ZoomFit", "Fit"},
    {msZoomMax, "ZoomMax", "Max"},
    {msViewResult, "ViewResult", "Result"},
    {msViewPattern, "ViewPattern", "Pattern"},
    {msSaveFileTitle, "SaveFileTitle", "Save file"},
    {msOpenFileTitle, "OpenFileTitle", "Open file"},
    {msSaveProjectTitle, "SaveProjectTitle", "Save project file"},
    {msOpenProjectTitle, "OpenProjectTitle", "Open project file"},
    {msDeleteProjectTitle, "DeleteProjectTitle", "Delete project"},
    {msOverwriteFile, "OverwriteFile", "Do you want to overwrite old file?"},
    {msLoadingFile, "LoadingFile", "Loading %s..."},
    {msSavingFile, "SavingFile", "Saving %s..."},
    {msFileNotSaved, "FileNotSaved", "The file was not saved."},
    {msFileNotFound, "FileNotFound", "The file \"%s\" was not found."},
    {msFolderNotFound, "FolderNotFound",
     "The folder \"%s\" does not exist. Please choose an existing folder or create it."},
    {msScreenDateForm, "ScreenDateForm", "d mmmm yyyy"},
    {msThousandSeparator, "ThousandSeparator", ","},
};
static_assert(std::size(MessageRows) == MessageTextCount, "one row per message");

constexpr bool RowsInOrder() {
  for (int I = 0; I < MessageTextCount; ++I)
    if (MessageRows[I].Message != I) return false;
  return true;
}
static_assert(RowsInOrder(), "the rows follow TMessageText");

// The message that words a path problem's kind: the block from msFolderNotMade on.
constexpr TMessageText PathProblemMessageOf(TPathProblemKind Kind) {
  return static_cast<TMessageText>(msFolderNotMade + static_cast<int>(Kind));
}

constexpr bool SameText(const char* A, const char* B) {
  while (*A != '\0' && *A == *B) ++A, ++B;
  return *A == *B;
}

constexpr bool PathProblemMessagesInOrder() {
  for (int K = 0; K < PathProblemKindCount; ++K) {
    const auto Kind = static_cast<TPathProblemKind>(K);
    if (!SameText(MessageRows[PathProblemMessageOf(Kind)].English, PathProblemEnglish(Kind))) return false;
  }
  return true;
}
static_assert(PathProblemMessagesInOrder(), "the path problems' messages follow TPathProblemKind");

// The types of Text's Format directives in order ("%%" is none): a translation must take the
// arguments the English text takes.
std::string Directives(std::string_view Text) {
  std::string Types;
  for (std::size_t I = 0; I < Text.size(); ++I) {
    if (Text[I] != '%') continue;
    std::size_t J = I + 1;
    while (J < Text.size() && std::strchr("0123456789:-.*", Text[J]) != nullptr) ++J;
    if (J < Text.size() && Text[J] != '%')
      Types += static_cast<char>(std::tolower(static_cast<unsigned char>(Text[J])));
    I = J;
  }
  return Types;
}

// The language file's wording of each refusal kind; empty: the library's English one.
std::array<std::string, RefusalKindCount>& RefusalWordings() {
  static std::array<std::string, RefusalKindCount> Instance;
  return Instance;
}

std::array<std::string, MessageTextCount>& Texts() {
  static std::array<std::string, MessageTextCount> Instance = [] {
    std::array<std::string, MessageTextCount> English;
    for (const TMessageRow& R : MessageRows) English[R.Message] = R.English;
    return English;
  }();
  return Instance;
}
}  // namespace

const std::string& MessageText(TMessageText Message) {
  return Texts()[Message];
}

const char* MessageKey(TMessageText Message) {
  return MessageRows[Message].Key;
}

const char* MessageDefault(TMessageText Message) {
  return MessageRows[Message].English;
}

std::string PathProblemMessage(const TPathProblem& Problem) {
  return PathProblemText(Problem, MessageText(PathProblemMessageOf(Problem.Kind)));
}

void SetDefaultMessageTexts() {
  for (const TMessageRow& R : MessageRows) Texts()[R.Message] = R.English;
  RefusalWordings().fill({});
}

void ReadMessageTexts(TIniFile& File) {
  for (const TMessageRow& R : MessageRows) {
    // A text that would not format with the message's arguments is no translation of it.
    const std::string Text = File.ReadString(MessagesSection, R.Key, "");
    Texts()[R.Message] = Text.empty() || Directives(Text) != Directives(R.English) ? R.English : Text;
  }
  for (int K = 0; K < RefusalKindCount; ++K) {
    const auto Kind = static_cast<TRefusalKind>(K);
    const std::string Text = File.ReadString(MessagesSection, RefusalKey(Kind), "");
    RefusalWordings()[K] = Directives(Text) == Directives(RefusalEnglish(Kind)) ? Text : std::string();
  }
}

namespace {
// Digits alone, with a sign at most: a number the reader wrote as the file gave it.
bool IsWholeNumber(std::string_view Value) {
  if (!Value.empty() && Value.front() == '-') Value.remove_prefix(1);
  return !Value.empty() && Value.size() <= 18 &&
         std::all_of(Value.begin(), Value.end(), [](char C) { return C >= '0' && C <= '9'; });
}
}  // namespace

std::string RefusalMessage(const TRefusal& Refusal) {
  // The figures read as the language writes numbers, as in the program's own boxes.
  TRefusal Worded = Refusal;
  for (std::size_t I = 0; I < Worded.Values.size(); ++I)
    if (RefusalValueIsFigure(Worded.Kind, I) && IsWholeNumber(Worded.Values[I]))
      Worded.Values[I] = GroupedThousands(std::stoll(Worded.Values[I]));
  return RefusalText(Worded, RefusalWordings()[static_cast<int>(Worded.Kind)]);
}

std::string RefusalAdviceText(TRefusalAdvice Advice) {
  switch (Advice) {
    case TRefusalAdvice::OtherPicture:
      return MessageText(msOtherPicture);
    case TRefusalAdvice::FreeMemory:
      return MessageText(msLoadMemoryAdvice);
    case TRefusalAdvice::OpenAgain:
      return MessageText(msOpenAgainAdvice);
    case TRefusalAdvice::ConvertPicture:
      return MessageText(msConvertPictureAdvice);
    case TRefusalAdvice::SaveAgain:
      break;
  }
  return MessageText(msOtherPictureAdvice);
}

std::string ReasonText(const Exception& E) {
  if (const auto* Refused = dynamic_cast<const TRefusalCarrier*>(&E))
    return RefusalMessage(Refused->Refusal());
  if (const auto* Problem = dynamic_cast<const TPathProblemCarrier*>(&E))
    return PathProblemMessage(Problem->PathProblem());
  return E.GetMessage();
}

namespace {
bool EndsSentence(std::string_view Line) {
  if (Line.empty() || Line.ends_with("\xE2\x80\xA6")) return true;
  return std::strchr(".!?:", Line.back()) != nullptr;
}
}  // namespace

std::string EndSentences(const std::string& Text) {
  std::string Out;
  std::size_t From = 0;
  while (true) {
    const std::size_t End = Text.find("\r\n", From);
    const std::string_view Line =
        std::string_view(Text).substr(From, End == std::string::npos ? End : End - From);
    Out += Line;
    if (!EndsSentence(Line)) Out += '.';
    if (End == std::string::npos) return Out;
    Out += "\r\n";
    From = End + 2;
  }
}
