#pragma once
// What a character is to a reader of text of any script, by its Unicode general category: the
// tellers of what a file holds (text or not) ask it of characters that are not Latin-1.

enum class TWrittenCharacter {
  NotWritten,  // a control, a private-use or unassigned code point, a lone surrogate
  WordPart,    // a letter, a mark, a digit or a symbol
  Separator,   // punctuation, a space, a line end or a tab
};

TWrittenCharacter WrittenCharacterKind(char32_t C);

// The script whose letters C is of, as its four-letter tag ('Latn', 'Hani'); 0 for characters
// written in every script (digits, punctuation, spaces, combining marks) and unassigned ones.
unsigned WritingScriptOf(char32_t C);
