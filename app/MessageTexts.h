#pragma once
// The program's messages and the captions the numbered texts do not cover. A language file
// keeps them in a section of their own, "Messages", keyed by name; a key the file lacks keeps
// its English text, so that a file made before a message was added still reads whole.
// A text holds no line break: a message of several lines is made of several texts.
// Placeholders (%s, %d) are filled by Format in the order the English text has them.
#include <string>

#include "platform/system/PathProblems.h"
#include "platform/system/Refusals.h"

class TIniFile;

enum TMessageText : int {
  msWarning,  // the title of the program's warning box
  msInstanceUnchecked,
  msInstanceAdvice,
  msTempFolderAdvice,
  // What failed with a folder or lock file of the user's own, in the order of TPathProblemKind.
  msFolderNotMade,
  msFolderIsLink,
  msNotAFolder,
  msFolderUnusable,
  msFolderOfAnotherUser,
  msFolderNotClosed,
  msLockFileLocked,
  msLockFileUnusable,
  msFileNotCreated,
  msFileNotOpened,
  msMovieNotWritten,
  msCodecRefused,
  msNoCodec,
  msHandDrawnMovie,
  msNoMovieYet,
  msScriptInvalid,
  msFXInvalid,
  msTooManyKeyFrames,
  msMosaicMemory,
  msMovieMemory,
  msPlayerMemory,
  msLoadMemory,
  msResultSaveMemory,
  msMovieSaveMemory,
  msProjectSaveMemory,
  msSmallerFormatAdvice,
  msOpenAgainAdvice,     // a decode ended from outside
  msLoadMemoryAdvice,    // what to do when memory runs out: in a load,
  msMosaicMemoryAdvice,  // a build,
  msMovieMemoryAdvice,   // a movie's making,
  msSaveMemoryAdvice,    // a save
  msOtherFolderAdvice,
  msResultNotSaved,
  msMovieNotSaved,
  msProjectNotSaved,
  msEmptyResult,
  msPictureNotLoaded,
  msPictureIncomplete,
  msPictureUnreadable,
  msPictureTooLarge,
  msPictureTooComplex,
  msSmallerPicture,
  msOtherPictureAdvice,
  msOtherPicture,          // the advice for a file that holds no picture
  msConvertPictureAdvice,  // a picture of a format that cannot be read
  msSourceTooLarge,
  msSourceTooLargeNoRim,  // the same without the white rim
  msMorePixelsThan,
  msLongerSideThan,
  msNoRimAdvice,
  msSmallerMultiplier,
  msNoRimSmallerMultiplier,
  msIncompleteShown,
  msOpenPictureMadeFrom,
  msWrittenNotRead,
  msSkinNotLoaded,
  msHelpMissing,
  msHelpNoProgram,
  msOpenHelpInBrowser,
  msNoProgramToOpen,
  msOwnLanguageGreeting,  // the lines of the box "Other languages?" opens, in order
  msOwnLanguageQuestion,
  msOwnLanguageAvailable,
  msOwnLanguageHelpWanted,
  msOwnLanguageFiles,
  msOwnLanguageSupport,
  msOwnLanguageThanks,
  msUpdatePageUnreachable,
  msDownloadFailed,
  msConfirmProjectDeletion,
  msProjectNotDeleted,
  msProjectDeleted,
  msProjectSaved,
  msProjectNotOpened,
  msProjectOpened,
  msSaveVideoMenu,
  msProjectsMenu,
  msSaveProjectMenu,
  msOpenProjectMenu,
  msDeleteProjectMenu,
  msOtherLanguagesMenu,
  msOpenPlayerAtCompletion,
  msSameAsSource,  // the movie size box's first item
  msPlayerTitle,
  msPlayerControl,
  msPlayerFrame,
  msPlayerLength,
  msUnknownCodec,  // the codec box's item for a codec without a name
  msAboutTitle,
  msZoomOut,  // the viewer's strip
  msZoomIn,
  msZoomFit,
  msZoomMax,
  msViewResult,
  msViewPattern,
  msSaveFileTitle,
  msOpenFileTitle,
  msSaveProjectTitle,
  msOpenProjectTitle,
  msDeleteProjectTitle,
  msOverwriteFile,  // the save dialogs' question
  msLoadingFile,    // the status bar's text while a long load runs
  msSavingFile,
  msFileNotSaved,       // the status bar's text after a save the user stopped
  msFileNotFound,       // the open dialogs' box for a typed name that is not there
  msFolderNotFound,     // the save dialogs' box for a name typed into a folder that is not there
  msScreenDateForm,     // the status bar's date, in FormatDateTime's letters
  msThousandSeparator,  // between groups of three digits
  MessageTextCount
};

// The section of the language file the messages are read from.
inline constexpr const char* MessagesSection = "Messages";

// The text of Message in the language in force.
const std::string& MessageText(TMessageText Message);
// The key and the English text of Message.
const char* MessageKey(TMessageText Message);
const char* MessageDefault(TMessageText Message);

// What failed with a folder or lock file of the user's own, in the language in force: the path in
// the language file's wording of its kind, the system's reason (in the system's language) after it.
std::string PathProblemMessage(const TPathProblem& Problem);

// Text with each of its lines ending as a sentence does: a full stop after a line that ends
// without one (or without "!", "?", ":" or an ellipsis). A reason a library words as a phrase
// reads as a sentence in a box.
std::string EndSentences(const std::string& Text);

// Every message back to its English text.
void SetDefaultMessageTexts();
// The messages of File's section "Messages"; each key it lacks, leaves empty or gives a text
// whose Format directives differ from the English text's keeps the English text.
void ReadMessageTexts(TIniFile& File);

// A reader's refusal in the language in force: the language file's wording of its kind (keyed by
// RefusalKey, in the Messages section), or the library's English one.
std::string RefusalMessage(const TRefusal& Refusal);
// What the user can do about a refused file, in the language in force.
std::string RefusalAdviceText(TRefusalAdvice Advice);
// Why E refused a file or a piece of work, in the language in force: the refusal or the path
// problem E carries (of whichever class E is) as above, else E's own message.
std::string ReasonText(const Exception& E);
