#pragma once
// The user-interface texts. Interface texts caption the main window's controls and menu
// items; variable texts are its status texts, labels, messages and parameter names. Both
// tables count from 1 (entry 0 is unused); a language file replaces them, the English texts
// are the defaults.
#include <array>
#include <string>
#include <vector>

#include "app/TextIndices.h"
#include "platform/system/Types.h"

class TForm1;

constexpr Integer TextCount = 100;
using TTextTable = std::array<std::string, TextCount + 1>;

extern TTextTable InterfaceTexts;
extern TTextTable VariableTexts;
// The label of each parameter slider per pattern type; an empty label hides the slider's
// label and value.
extern std::array<std::array<std::string, 6>, 10> ParamLabels;

// The variable texts take their English defaults (texts without a default are left alone), and
// the web-update window's texts follow them.
void SetDefaultTexts();
// The interface texts take the window's own English captions.
void SetDefaultInterfaceTexts();
// Group box captions get a blank on each side, the status texts "..." and the check box
// captions a leading blank.
void PadCaptions();
// ParamLabels from the variable texts.
void BuildParamLabels();
// The variable texts into the controls (status, labels) and the parameter labels.
void ApplyVariableTexts();
// The interface texts onto Form's controls and menu items (found by their names, so a control
// the window does not have is skipped) and into its pattern list, which shows its first item.
void ApplyInterfaceTexts(TForm1* Form);
// The message texts that caption Form's controls and menu items (found by their names), title its
// file dialogs and word the skin's overwrite question and the size box's first item; and the
// texts of the viewer, the player and the about box.
void ApplyMessageCaptions(TForm1* Form);

// The interface texts of the pattern list's items 0..9.
inline constexpr TInterfaceText PatternListTexts[10] = {
    itPinchItem,     itCircular1, itTwirlingspiral1, itHexagons1,     itTubehorizontal1,
    itTubevertical1, itSpheres1,  itSpirograph1,     itKaleidoscope1, itFreeDrawingItem};

// The texts of the web-update window, entries 0..24: variable texts 60..84 in force.
extern std::array<std::string, 25> UpdateCaptions;

// Shown when a language file is missing; the English texts stay (or come) in force.
inline constexpr const char* LanguageNotFoundText =
    "Warning: language file not found.\r\nSwitching to English (default)";

// Reads the language file FileName (full name; INI sections "Interface" and "Variables", keys
// "1".."100"; the messages of section "Messages") and captions the main window with it. A key
// the file lacks or leaves empty keeps the program's English text.
// A missing file is reported in a message box and leaves the English texts in force.
void LoadLanguageFile(const std::string& FileName);

// The language file's section naming its language: the code the platform is told ("de"), and the
// name of each language of the menu in this one ("German=Deutsch").
inline constexpr const char* LanguageSection = "Language";
inline constexpr const char* LanguageCodeKey = "Code";
// Name (as the settings list it) in the language in force.
std::string LanguageWord(const std::string& Name);
// The number (1-based) of the language of Names whose file in Folder speaks the user's system
// language; 0 when none does.
Integer SystemLanguageNumber(const std::string& Folder, const std::vector<std::string>& Names);
// The program's messages, its type names and the platform in English: no language file is in force.
void SpeakEnglish();
// The language menu's items, each language named in the language in force.
void CaptionLanguageItems(TForm1* Form);
// The type lists of Form's file dialogs in the language in force.
void ApplyFileTypeNames(TForm1* Form);
