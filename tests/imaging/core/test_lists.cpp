/*
 * Checks the growable containers (lists of fixed-size items, a byte array, a tag list and a hash
 * of colours) together with the quick sort that works through callbacks and the copying of pointer
 * lists. Each test builds its own objects, so the order of the tests does not matter. Items and
 * AddAll carry values between a list and plain vectors, and Block makes the owned byte blocks for
 * the tag tests. The sort is handed positions and a void pointer, not the data: CompareKeys and
 * SwapEntries turn that pointer back into the vector being sorted.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <numeric>
#include <utility>
#include <vector>

#include "imaging/core/ielists.h"
#include "platform/system/Lists.h"
#include "platform/system/Streams.h"

namespace {

// GetItemPtr gives an untyped address, so the cast holds only for a list of Integer items. The
// loop stops at the count, so spare capacity is not read.
std::vector<Integer> Items(const TIEIntegerList& List) {
  std::vector<Integer> Result;
  for (Integer I = 0; I < List.GetCount(); ++I)
    Result.push_back(*static_cast<const Integer*>(List.GetItemPtr(I)));
  return Result;
}

// AddItem gets the address of the loop's own copy, which is gone after the step, so these tests
// depend on the list copying the value.
void AddAll(TIEIntegerList& List, std::initializer_list<Integer> Values) {
  for (Integer V : Values) List.AddItem(&V);
}

TEST(IEList, CapacityGrowsToTheCountOrDoubles) {
  TIEIntegerList List;
  List.SetCount(5);
  EXPECT_EQ(List.GetCapacity(), 5);
  // The new capacity is the larger of the wanted count and twice the old capacity: 6 against 10
  // gives 10, and below 25 against 20 gives 25.
  List.SetCount(6);
  EXPECT_EQ(List.GetCapacity(), 10);
  List.SetCount(25);
  EXPECT_EQ(List.GetCapacity(), 25);
  List.SetCount(3);
  EXPECT_EQ(List.GetCapacity(), 25) << "shrinking keeps the buffer";
  EXPECT_EQ(List.GetCount(), 3);
}

TEST(IEList, GrowingKeepsTheItemsAndMarksTheChange) {
  TIEIntegerList List;
  AddAll(List, {7, 8, 9});
  EXPECT_EQ(List.GetChanged() & 1, 1);
  // Adding has already set bit 0; without this reset the next check could not tell whether
  // SetCount sets it as well.
  List.SetChanged(0);
  List.SetCount(20);
  EXPECT_EQ(List.GetChanged() & 1, 1);
  List.SetCount(3);
  EXPECT_EQ(Items(List), (std::vector<Integer>{7, 8, 9}));
  // Index 3 is within the buffer, which held 20 items a moment ago, but past the count, and the
  // count is the limit that applies.
  EXPECT_EQ(List.GetItemPtr(3), nullptr);
  EXPECT_EQ(List.GetItemPtr(-1), nullptr);
}

TEST(IEList, DeleteShrinksToTheOtherItemsAndIgnoresBadIndexes) {
  TIEIntegerList List;
  AddAll(List, {1, 2, 3, 4});
  // -1 and 4 are the nearest indexes outside the valid range 0 to 3.
  List.Delete(-1);
  List.Delete(4);
  EXPECT_EQ(Items(List), (std::vector<Integer>{1, 2, 3, 4}));
  List.Delete(0);
  // The first deletion moved the items down to 2, 3, 4, so index 1 now means the 3.
  List.Delete(1);
  EXPECT_EQ(Items(List), (std::vector<Integer>{2, 4}));
  // Delete cuts the buffer to the count, whereas lowering the count through SetCount keeps it.
  EXPECT_EQ(List.GetCapacity(), 2);
  List.Delete(1);
  List.Delete(0);
  EXPECT_EQ(List.GetCount(), 0);
}

TEST(IEList, AssignCopiesExactlyTheItemsAndTheExtras) {
  TIEIntegerList Source;
  AddAll(Source, {5, 6, 7});
  Source.SetExtra(0, 11);
  Source.SetExtra(3, 44);
  TIEIntegerList Target;
  // A large buffer in the target shows that Assign replaces it instead of reusing it: the capacity
  // afterwards is 3.
  Target.SetCount(50);
  Target.Assign(&Source);
  EXPECT_EQ(Items(Target), (std::vector<Integer>{5, 6, 7}));
  EXPECT_EQ(Target.GetCapacity(), 3);
  EXPECT_EQ(Target.GetExtra(0), 11);
  EXPECT_EQ(Target.GetExtra(3), 44);
  Target.SetCount(4);
  EXPECT_EQ(Target.GetCapacity(), 6) << "a new buffer from the copied capacity, not the old 50";
  EXPECT_EQ(*static_cast<const Integer*>(Target.GetItemPtr(2)), 7);
  // A null source changes nothing, so the count stays at 4.
  Target.Assign(nullptr);
  EXPECT_EQ(Target.GetCount(), 4);
}

TEST(IEList, ClearEmptiesAndResetsTheExtras) {
  TIEDoubleList List;
  const Double Value = 2.5;
  List.AddItem(&Value);
  List.SetExtra(2, 9.5);
  // Clear gives up the buffer and resets the change marks and extras, but the item size stays 8,
  // so the list can be filled again at once.
  List.Clear();
  EXPECT_EQ(List.GetCount(), 0);
  EXPECT_EQ(List.GetCapacity(), 0);
  EXPECT_EQ(List.GetChanged(), 0);
  EXPECT_EQ(List.GetExtra(2), 0.0);
  EXPECT_EQ(List.GetItemSize(), 8);
  List.AddItem(&Value);
  EXPECT_EQ(*static_cast<const Double*>(List.GetItemPtr(0)), 2.5);
}

TEST(IEList, RecordsKeepTheirSize) {
  struct TPair {
    Integer A;
    Word B;
  };
  // sizeof counts any padding after B too, so a record in the list is laid out exactly like a
  // TPair and the cast below is valid.
  TIERecordList List(sizeof(TPair));
  for (Integer I = 0; I < 100; ++I) {
    const TPair P{I * 3, static_cast<Word>(I)};
    EXPECT_EQ(List.AddRecord(&P), I);
  }
  const TPair* Last = static_cast<const TPair*>(List.GetRecord(99));
  EXPECT_EQ(Last->A, 297);
  EXPECT_EQ(Last->B, 99);
}

std::vector<Byte> ArrayBytes(const TIEByteArray& Array) {
  return {Array.GetData(), Array.GetData() + Array.GetSize()};
}

TEST(IEByteArray, GrowsAndShrinksInBlocks) {
  // The argument is the first capacity and also the block size that later decides how much spare
  // room is added or kept.
  TIEByteArray Array(100);
  EXPECT_EQ(Array.GetCapacity(), 100);
  for (Integer I = 0; I < 1000; ++I) Array.AddByte(static_cast<Byte>(I));
  EXPECT_EQ(Array.GetSize(), 1000);
  const Integer Grown = Array.GetCapacity();
  // This leaves exactly one block of 100 bytes unused, which is still not enough spare to make the
  // array give memory back.
  Array.SetSize(Grown - 100);
  EXPECT_EQ(Array.GetCapacity(), Grown) << "shrinking within a block keeps the memory";
  // Now more than a block is unused, so the memory is cut to the size plus one block: 10 + 100 =
  // 110.
  Array.SetSize(10);
  EXPECT_EQ(Array.GetCapacity(), 110);
  std::vector<Byte> First10(10);
  std::iota(First10.begin(), First10.end(), Byte(0));
  EXPECT_EQ(ArrayBytes(Array), First10);
  Array.SetSize(110);
  EXPECT_EQ(Array.GetCapacity(), 110);
  // 110 bytes filled the memory exactly; one more forces a new allocation of 111 + 100 = 211.
  Array.SetSize(111);
  EXPECT_EQ(Array.GetCapacity(), 211);
  EXPECT_EQ(Array.GetData()[9], 9);
}

TEST(IEByteArray, AppendFromStreamTakesWhatTheStreamHas) {
  TMemoryStream Stream;
  std::vector<Byte> Data(30);
  std::iota(Data.begin(), Data.end(), Byte(1));
  Stream.WriteBuffer(Data.data(), 30);
  // The stream holds the values 1 to 30, so 20 bytes are left from here and the next one is 11.
  // They land behind the 0xEE, at indexes 1 to 20.
  Stream.SetPosition(10);
  TIEByteArray Array(8);
  Array.AddByte(0xEE);
  EXPECT_EQ(Array.AppendFromStream(&Stream, 50), 20);
  EXPECT_EQ(Array.GetSize(), 21);
  EXPECT_EQ(Array.GetData()[0], 0xEE);
  EXPECT_EQ(Array.GetData()[1], 11);
  EXPECT_EQ(Array.GetData()[20], 30);
  // The stream is at its end, so nothing is added and the size stays as it was.
  EXPECT_EQ(Array.AppendFromStream(&Stream, 5), 0);
  EXPECT_EQ(Array.GetSize(), 21);
}

// The allocation has no spare byte, so code that expects a terminating zero behind the values
// would read outside it.
std::unique_ptr<Byte[]> Block(std::initializer_list<Byte> Values) {
  auto Data = std::make_unique<Byte[]>(Values.size());
  std::copy(Values.begin(), Values.end(), Data.get());
  return Data;
}

TEST(IEDICOMTags, AddTagTakesTwoCharacterRepresentationsAndTheData) {
  TIEDICOMTags Tags;
  auto Data = Block({1, 2, 3});
  // The address has to be taken before the move, which leaves Data null.
  const Byte* Raw = Data.get();
  EXPECT_EQ(Tags.AddTag(0x0028, 0x0010, "OB", std::move(Data), 3), 0);
  // Three characters are not accepted as a representation, so the tag is added with two zero bytes
  // instead.
  EXPECT_EQ(Tags.AddTag(0x0008, 0x0020, "OBX", nullptr, 0), 1);
  // A negative length counts as no data: the block passed in is dropped and the length stored as
  // 0.
  EXPECT_EQ(Tags.AddTag(0x0010, 0x0010, "PN", Block({9}), -5), 2);
  const TIEDICOMTag& First = Tags.GetTag(0);
  EXPECT_EQ(First.Group, 0x0028);
  EXPECT_EQ(First.Element, 0x0010);
  EXPECT_EQ(std::string(First.VR, 2), "OB");
  EXPECT_EQ(First.Data.get(), Raw) << "taken over, not copied";
  EXPECT_EQ(First.DataLen, 3);
  EXPECT_EQ(Tags.GetTag(1).VR[0], 0);
  EXPECT_EQ(Tags.GetTag(1).VR[1], 0);
  EXPECT_EQ(Tags.GetTag(2).Data, nullptr);
  EXPECT_EQ(Tags.GetTag(2).DataLen, 0);
}

TEST(IEDICOMTags, AssignCopiesDataWithATerminatingZero) {
  TIEDICOMTags Source;
  Source.AddTag(1, 2, "LO", Block({'a', 'b'}), 2);  // a block of exactly its length
  Source.AddTag(3, 4, "US", Block({7}), 0);
  TIEDICOMTags Target;
  // This earlier tag must be gone after Assign, which is why the count expected below is 2 and not
  // 3.
  Target.AddTag(9, 9, "XX", Block({1}), 1);
  Target.Assign(&Source);
  ASSERT_EQ(Target.GetCount(), 2);
  const TIEDICOMTag& Text = Target.GetTag(0);
  EXPECT_NE(Text.Data.get(), Source.GetTag(0).Data.get());
  // The string is built up to the first zero byte, so this works only because the copy has one
  // behind its two bytes. DataLen stays 2 and does not count it.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(Text.Data.get())), "ab");
  EXPECT_EQ(Text.DataLen, 2);
  EXPECT_EQ(std::string(Text.VR, 2), "LO");
  EXPECT_EQ(Target.GetTag(1).Data, nullptr) << "length 0 gives no data";
  EXPECT_EQ(Target.GetTag(1).Group, 3);
}

TEST(Hash1, InsertsEachColourOnceAcrossSharedBuckets) {
  // Four bits give 16 buckets chosen by the low four bits of the value: 0x123456, 0x654326 and
  // 0x16 share bucket 6, and 0x7 goes to bucket 7.
  THash1 Hash(4);
  EXPECT_TRUE(Hash.Insert(0x123456));
  EXPECT_FALSE(Hash.Insert(0x123456));
  Integer Bucket = -1;
  THash1Item* Item = nullptr;
  // Same low four bits: the bucket turns into a chain.
  EXPECT_TRUE(Hash.InsertEx(0x654326, Bucket, Item));
  EXPECT_EQ(Bucket, 6);
  ASSERT_NE(Item, nullptr);
  EXPECT_EQ(Item->Value, 0x654326u);
  EXPECT_TRUE(Hash.InsertEx(0x000016, Bucket, Item));
  EXPECT_EQ(Item->Value, 0x16u);
  // Item is null for a duplicate and also for a value stored directly in an empty bucket, so only
  // the return value tells the two apart.
  EXPECT_FALSE(Hash.InsertEx(0x654326, Bucket, Item));
  EXPECT_EQ(Item, nullptr);
  EXPECT_FALSE(Hash.Insert(0x123456)) << "the first value stays in the chain";
  EXPECT_TRUE(Hash.InsertEx(0x000007, Bucket, Item));
  EXPECT_EQ(Item, nullptr) << "an empty bucket holds the value itself";
  EXPECT_EQ(Hash.GetCount(), 4);
}

TEST(Hash1, OneBucketHoldsEveryColour) {
  THash1 Hash(0);
  // The largest product, 2999 * 7919 = 23749081, does not wrap, so all the values differ.
  for (Cardinal C = 0; C < 3000; ++C) ASSERT_TRUE(Hash.Insert(C * 7919));
  for (Cardinal C = 0; C < 3000; C += 100) EXPECT_FALSE(Hash.Insert(C * 7919));
  EXPECT_EQ(Hash.GetCount(), 3000);
}

// Sorts a vector of (key, tag) pairs by key through the callbacks.
using TEntries = std::vector<std::pair<Integer, Integer>>;
Integer CompareKeys(void* Object, Integer I, Integer J) {
  const TEntries& E = *static_cast<TEntries*>(Object);
  return E[I].first < E[J].first ? -1 : E[I].first > E[J].first ? 1 : 0;
}
// The whole pair moves, so each tag stays with its key and can later prove that no entry was lost.
void SwapEntries(void* Object, Integer I, Integer J) {
  TEntries& E = *static_cast<TEntries*>(Object);
  std::swap(E[I], E[J]);
}

TEST(IEQuickSort, SortsThroughTheCallbacks) {
  const std::vector<std::vector<Integer>> Cases = {
      {},
      {1},
      {2, 1},
      {1, 2, 3, 4, 5},
      {5, 4, 3, 2, 1},
      {3, 1, 3, 1, 3, 1},
      {7, 7, 7, 7},
      {9, -2, 14, 0, 3, 3, 8, -7, 21, 5, 1, 12, 6, 6, 2},
  };
  for (const std::vector<Integer>& Keys : Cases) {
    TEntries Entries;
    for (std::size_t I = 0; I < Keys.size(); ++I) Entries.push_back({Keys[I], static_cast<Integer>(I)});
    TEntries Expected = Entries;
    std::stable_sort(Expected.begin(), Expected.end(), [](auto& A, auto& B) { return A.first < B.first; });
    IEQuickSort(static_cast<Integer>(Entries.size()), SwapEntries, &Entries, CompareKeys, &Entries);
    // Only the keys are compared, because the quick sort need not keep equal keys in their first
    // order as stable_sort does.
    for (std::size_t I = 0; I < Keys.size(); ++I) EXPECT_EQ(Entries[I].first, Expected[I].first);
    // Sorting both by key and tag removes that difference in order, so a lost or doubled entry is
    // what would still show.
    std::sort(Entries.begin(), Entries.end());
    std::sort(Expected.begin(), Expected.end());
    EXPECT_EQ(Entries, Expected) << "every item kept";
  }
}

TEST(IEQuickSort, LargeRandomInput) {
  TEntries Entries;
  Cardinal Seed = 12345;
  for (Integer I = 0; I < 5000; ++I) {
    // Unsigned arithmetic wraps by definition, so the sequence is the same on every run. With keys
    // from 0 to 999, the 5000 entries must contain repeats.
    Seed = Seed * 1103515245u + 12345u;
    Entries.push_back({static_cast<Integer>((Seed >> 8) % 1000), I});
  }
  // Both bounds are inclusive, so 4999 is the last of 5000 entries.
  IEQuickSortRange(0, 4999, SwapEntries, &Entries, CompareKeys, &Entries);
  EXPECT_TRUE(
      std::is_sorted(Entries.begin(), Entries.end(), [](auto& A, auto& B) { return A.first < B.first; }));
}

TEST(IECopyList, DestGetsTheSamePointers) {
  Integer A = 1, B = 2, C = 3;
  TList Source, Dest;
  Source.Add(&A);
  Source.Add(&B);
  Dest.Add(&C);
  Dest.Add(&C);
  Dest.Add(&C);
  // The three old entries of Dest are replaced, not added to, and the pointers themselves are
  // copied, so both lists refer to the same variables.
  IECopyList(&Source, &Dest);
  ASSERT_EQ(Dest.GetCount(), 2);
  EXPECT_EQ(Dest.Get(0), &A);
  EXPECT_EQ(Dest.Get(1), &B);
}

}  // namespace
