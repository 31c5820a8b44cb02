#include "platform/gdi/text/WrittenCharacters.h"

#include <hb.h>

TWrittenCharacter WrittenCharacterKind(char32_t C) {
  // The controls text holds: tab, line ends and form feed.
  if (C == '\t' || C == '\n' || C == '\r' || C == '\f') return TWrittenCharacter::Separator;
  switch (hb_unicode_general_category(hb_unicode_funcs_get_default(), C)) {
    case HB_UNICODE_GENERAL_CATEGORY_CONTROL:
    case HB_UNICODE_GENERAL_CATEGORY_PRIVATE_USE:
    case HB_UNICODE_GENERAL_CATEGORY_SURROGATE:
    case HB_UNICODE_GENERAL_CATEGORY_UNASSIGNED:
      return TWrittenCharacter::NotWritten;
    case HB_UNICODE_GENERAL_CATEGORY_CONNECT_PUNCTUATION:
    case HB_UNICODE_GENERAL_CATEGORY_DASH_PUNCTUATION:
    case HB_UNICODE_GENERAL_CATEGORY_CLOSE_PUNCTUATION:
    case HB_UNICODE_GENERAL_CATEGORY_FINAL_PUNCTUATION:
    case HB_UNICODE_GENERAL_CATEGORY_INITIAL_PUNCTUATION:
    case HB_UNICODE_GENERAL_CATEGORY_OTHER_PUNCTUATION:
    case HB_UNICODE_GENERAL_CATEGORY_OPEN_PUNCTUATION:
    case HB_UNICODE_GENERAL_CATEGORY_LINE_SEPARATOR:
    case HB_UNICODE_GENERAL_CATEGORY_PARAGRAPH_SEPARATOR:
    case HB_UNICODE_GENERAL_CATEGORY_SPACE_SEPARATOR:
      return TWrittenCharacter::Separator;
    default:
      // Letters, marks, numbers, symbols, and the format characters (joiners, direction marks)
      // that written text carries.
      return TWrittenCharacter::WordPart;
  }
}

unsigned WritingScriptOf(char32_t C) {
  const hb_script_t Script = hb_unicode_script(hb_unicode_funcs_get_default(), C);
  if (Script == HB_SCRIPT_COMMON || Script == HB_SCRIPT_INHERITED || Script == HB_SCRIPT_UNKNOWN) return 0;
  return static_cast<unsigned>(Script);
}
