#pragma once
// Where a line's embedding levels can be worked out in pieces, and what each piece is given
// around it so that FriBidi levels it as it levels the whole line. A line is cut only at its
// paragraph's level, with every embedding and isolate before the cut closed:
//  - right before a strong letter: the piece before it is levelled with that letter after it, so
//    that what comes before the letter resolves as in the line (nothing resolves across a strong
//    letter); a bracket pair open across the cut is closed after it, and opened before the next
//    piece, by brackets that resolve as the pair does in the line;
//  - right before an isolate, in a line without embeddings and with no bracket pair open across
//    the cut: each side is given a strong character standing for the line's direction beyond it.
// Brackets that do not pair in the line (bidirectional rule BD16, with its 63-deep stack) are
// given to FriBidi as no brackets, so that a piece pairs exactly the line's pairs.
#include <fribidi.h>

#include <cstddef>
#include <vector>

#include "platform/system/Types.h"

// What a piece of a line, at its start or at its end, is given beyond its characters.
struct TBidiContext {
  std::vector<FriBidiCharType> Types;
  std::vector<FriBidiBracketType> Brackets;
  void Add(FriBidiCharType Type, FriBidiBracketType Bracket = FRIBIDI_NO_BRACKET) {
    Types.push_back(Type);
    Brackets.push_back(Bracket);
  }
  void Clear() {
    Types.clear();
    Brackets.clear();
  }
};

// Kept on the thread between lines (TTextScratch), as the line's other lists are.
class TBidiCuts {
 public:
  // Starts on a line: Types and Brackets, of Count characters, are the line's, filled in order as
  // the line is looked at.
  void Start(const FriBidiCharType* Types, const FriBidiBracketType* Brackets, std::size_t Count,
             bool RtlReading);

  // Looks at the characters From to To, once their types and brackets are known, in order.
  void Look(std::size_t From, std::size_t To);
  // Whether a character of the line can be read right to left in a paragraph read left to right.
  bool RightToLeft() const { return FRightToLeft || FExplicit || FParagraphs; }

  // Once the whole line was looked at: chooses the cuts, each piece costing about PieceCost (its
  // characters at CharCost, its isolates at IsolateCost times the square of their number).
  void Choose(Int64 PieceCost, Int64 CharCost, Int64 IsolateCost);

  // The pieces chosen, in order: the I-th runs from Start(I) to Start(I + 1) (the line's end).
  std::size_t Pieces() const { return FCuts.size() + 1; }
  std::size_t Start(std::size_t I) const { return I == 0 ? 0 : FCuts[I - 1].At; }
  // The isolates closed within the I-th piece.
  Int64 Isolates(std::size_t I) const { return FIsolates[I]; }
  // What the I-th piece is given before and after its characters.
  void Context(std::size_t I, TBidiContext& Before, TBidiContext& After) const;

  template <class F>
  void ForEachList(F&& Fn) {
    Fn(FLevels), Fn(FIsolate), Fn(FOpen), Fn(FFlags), Fn(FCuts), Fn(FIsolates), Fn(FPairs), Fn(FPairStack);
  }

 private:
  enum class TCutKind : Byte { Strong, Isolate };
  struct TOpenPair {
    Byte Dir;                    // what the pair resolves to: 1 left to right, 2 right to left
    FriBidiBracketType Bracket;  // its opening bracket
  };
  struct TCut {
    std::size_t At;
    TCutKind Kind;
    FriBidiCharType LastStrong;   // the last strong letter before an isolate's cut; 0 at the line's start
    Byte Before = 0, After = 0;   // the direction before and after an isolate's cut (1 left, 2 right)
    std::vector<TOpenPair> Open;  // the bracket pairs open across it, outermost first
  };

  void Character(std::size_t I);
  void AtBase(std::size_t I);
  void Bracket(std::size_t I);
  void EndSequence();
  void Resolve();

  const FriBidiCharType* FTypes = nullptr;
  const FriBidiBracketType* FBrackets = nullptr;
  std::size_t FCount = 0;
  Byte FEmbedding = 1;  // the paragraph's direction: 1 left to right, 2 right to left
  bool FRightToLeft = false, FExplicit = false, FEmbeds = false, FParagraphs = false;
  bool FUncertain = false;  // an embedding may have been past the deepest level: not cut
  // The explicit embeddings and isolates open: their levels, at most, and whether each is an isolate.
  std::vector<Byte> FLevels;
  std::vector<bool> FIsolate;
  std::size_t FValidIsolates = 0;
  bool FBroken = false;  // an embedding's characters came since the last one at the paragraph's level
  // Bracket pairing at the paragraph's level: the opening brackets open, and whether the sequence
  // went past the stack's depth; once chosen, where each pair opens.
  std::vector<std::size_t> FOpen;
  // The type of the last character at the paragraph's level, and of the last one before its marks.
  FriBidiCharType FLastType = 0, FBeforeMarks = 0;
  // Each character's flags: at the paragraph's level; a place to cut; its direction once resolved.
  std::vector<Byte> FFlags;
  Int64 FIsolateEnds = 0;  // the isolates closed, or all ends of one where the line is not cut
  // The line's bracket pairs at the paragraph's level, in the order they open: what is inside each
  // (1 its direction, 2 the other), then its direction once resolved (0 none).
  std::vector<Byte> FPairs;
  std::vector<std::size_t> FPairStack;
  std::vector<TCut> FCuts;
  std::vector<Int64> FIsolates;
};
