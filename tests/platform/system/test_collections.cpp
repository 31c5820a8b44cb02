/*
 * Takes collections through adding, moving, assigning, batching updates and destruction. The
 * logging collection overrides Update, so a test can compare the notifications it got with the
 * exact list it expects, and can tell whether the items were whole when each one came. Item values
 * show which item ended up where, and a shared count of living items shows that none is left
 * behind.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/system/Collections.h"
#include "platform/system/Exceptions.h"
#include "tests/platform/system/ExceptionTestSupport.h"

// At file scope so that its class name carries no namespace.
class TCollectionTestItem : public TCollectionItem {
 public:
  explicit TCollectionTestItem(TCollection* Collection) : TCollectionItem(Collection) { ++Alive; }
  ~TCollectionTestItem() override { --Alive; }
  // Copies only from the same item class. Another source goes to the base method, which is also
  // what the plain item class below relies on, and there it ends in an EConvertError.
  void Assign(TPersistent* Source) override {
    if (auto* S = dynamic_cast<TCollectionTestItem*>(Source)) {
      Value = S->Value;
      return;
    }
    TCollectionItem::Assign(Source);
  }
  using TCollectionItem::Changed;
  // The default marks items that a test added without giving them a value, such as the last one in
  // {13, 10, 12, 7}.
  int Value = 7;
  static inline int Alive = 0;
};

// An item class that cannot copy itself.
class TCollectionPlainItem : public TCollectionItem {
 public:
  using TCollectionItem::TCollectionItem;
};

class TUpdateLoggingCollection : public TCollection {
 public:
  TUpdateLoggingCollection() : TCollection(&CreateCollectionItem<TCollectionTestItem>) {}
  // One entry per Update: "all" or the item's value; "partial" when the list holds an item
  // that is not yet (or no longer) whole.
  std::vector<std::string> Log;
  // The unchecked cast holds because the factory given to the constructor makes only this item
  // class.
  TCollectionTestItem* Item(Integer I) const { return static_cast<TCollectionTestItem*>(GetItem(I)); }
  std::vector<int> Values() const {
    std::vector<int> R;
    for (Integer I = 0; I < GetCount(); ++I) R.push_back(Item(I)->Value);
    return R;
  }

 protected:
  // While an item's base constructor or destructor runs, its dynamic type is only the base class
  // and the cast gives null. An update sent at such a moment is logged as "partial", without
  // reading a Value that does not exist. A null Changed means the whole list changed.
  void Update(TCollectionItem* Changed) override {
    for (Integer I = 0; I < GetCount(); ++I)
      if (dynamic_cast<TCollectionTestItem*>(GetItem(I)) == nullptr) {
        Log.push_back("partial");
        return;
      }
    Log.push_back(Changed == nullptr ? "all"
                                     : std::to_string(static_cast<TCollectionTestItem*>(Changed)->Value));
  }
};

namespace {

TEST(Collection, ItemsGetLastingIdsAndMoveByIndex) {
  TUpdateLoggingCollection C;
  for (int V : {10, 11, 12, 13}) static_cast<TCollectionTestItem*>(C.Add())->Value = V;
  EXPECT_EQ(C.Log, (std::vector<std::string>(4, "all")));  // each after its item was whole
  C.Delete(1);
  TCollectionItem* Fresh = C.Add();
  // The first four items took ids 0 to 3, so the next is 4 even though id 1 has become free.
  EXPECT_EQ(Fresh->GetID(), 4);  // ids are not reused
  EXPECT_EQ(C.FindItemID(2), C.GetItem(1));
  EXPECT_EQ(C.FindItemID(1), nullptr);

  C.Log.clear();
  // The values are 10, 12, 13, 7 here. Index 2 is the item with value 13 and id 3, and moving it
  // to the front shifts the two before it.
  C.Item(2)->SetIndex(0);
  EXPECT_EQ(C.Values(), (std::vector<int>{13, 10, 12, 7}));
  EXPECT_EQ(C.Item(0)->GetID(), 3);
  EXPECT_EQ(C.Item(0)->GetIndex(), 0);
  EXPECT_EQ(C.Log, (std::vector<std::string>{"all"}));
  EXPECT_EQ(ThrownMessage([&] { C.Item(0)->SetIndex(4); }), "EListError: List index out of bounds (4)");
  EXPECT_EQ(ThrownMessage([&] { C.GetItem(-1); }), "EListError: List index out of bounds (-1)");

  static_cast<TCollectionTestItem*>(C.Insert(1))->Value = 99;
  // Five items exist by now, so index 5 equals the count and appends. With six items, 7 is the
  // first index refused.
  static_cast<TCollectionTestItem*>(C.Insert(5))->Value = 98;
  EXPECT_EQ(C.Values(), (std::vector<int>{13, 99, 10, 12, 7, 98}));
  EXPECT_EQ(ThrownMessage([&] { C.Insert(7); }), "EListError: List index out of bounds (7)");
  EXPECT_EQ(C.GetCount(), 6);  // a refused insert makes no item
  EXPECT_EQ(C.Item(0)->GetDisplayName(), "TCollectionTestItem");
}

TEST(Collection, UpdatesWaitForTheLastEndUpdate) {
  TUpdateLoggingCollection C;
  C.Add();
  C.Log.clear();
  C.Item(0)->Value = 5;
  // A change to one item passes that item to Update, hence its value 5 in the log rather than
  // "all".
  C.Item(0)->Changed(false);
  C.Item(0)->SetDisplayName("x");
  EXPECT_EQ(C.Log, (std::vector<std::string>{"5", "5"}));
  C.Log.clear();
  // Two levels are open, so the first EndUpdate must stay silent. The add, the change and the
  // delete then arrive as one "all".
  C.BeginUpdate();
  C.BeginUpdate();
  C.Add();
  C.Item(0)->Changed(false);
  C.Delete(0);
  C.EndUpdate();
  EXPECT_TRUE(C.Log.empty());
  C.EndUpdate();
  EXPECT_EQ(C.Log, (std::vector<std::string>{"all"}));
  C.EndUpdate();  // unmatched: updates must keep flowing
  C.Log.clear();
  C.Add();
  EXPECT_EQ(C.Log, (std::vector<std::string>{"all"}));
}

TEST(Collection, AssignCopiesItemByItem) {
  TUpdateLoggingCollection A, B;
  for (int V : {1, 2, 3}) static_cast<TCollectionTestItem*>(A.Add())->Value = V;
  B.Add();
  B.Log.clear();
  // The item B already had is replaced, not kept in front of the copies, and the whole copy sends
  // a single update.
  B.Assign(&A);
  EXPECT_EQ(B.Values(), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(B.Log, (std::vector<std::string>{"all"}));
  // Emptying the destination before reading the source would lose the items here.
  A.Assign(&A);
  EXPECT_EQ(A.Values(), (std::vector<int>{1, 2, 3}));
  B.SetItem(0, A.Item(2));
  EXPECT_EQ(B.Item(0)->Value, 3);

  TCollection Plain(&CreateCollectionItem<TCollectionPlainItem>);
  Plain.Add();
  // These items cannot be copied, so the lack of an exception shows that self-assignment copies
  // none of them.
  EXPECT_EQ(ThrownMessage([&] { Plain.Assign(&Plain); }), "no exception");
  TCollection Other(&CreateCollectionItem<TCollectionPlainItem>);
  EXPECT_EQ(ThrownMessage([&] { Other.Assign(&Plain); }),
            "EConvertError: Cannot assign a TCollectionPlainItem to a TCollectionPlainItem");
  // An item is no valid source for a collection, so the message names the collection as the
  // target. In the case above it was the copy of an item that failed, and both names are item
  // classes.
  EXPECT_EQ(ThrownMessage([&] { A.Assign(B.Item(0)); }),
            "EConvertError: Cannot assign a TCollectionTestItem to a TUpdateLoggingCollection");
}

TEST(Collection, ItemsBelongToOneCollectionAndDieWithIt) {
  // Compared as a difference, so the result does not depend on what the count was before.
  const int Before = TCollectionTestItem::Alive;
  TPersistent Owner;
  {
    TUpdateLoggingCollection A;
    TOwnedCollection B(&Owner, &CreateCollectionItem<TCollectionTestItem>);
    EXPECT_EQ(A.GetOwner(), nullptr);
    EXPECT_EQ(B.GetOwner(), &Owner);
    for (int I = 0; I < 3; ++I) A.Add();
    B.Add();
    TCollectionItem* Moved = A.GetItem(0);
    Moved->SetCollection(&B);
    EXPECT_EQ(Moved->GetCollection(), &B);
    EXPECT_EQ(Moved->GetIndex(), 1);
    // It had id 0 in A. B has already given 0 to its own item, so the newcomer gets 1.
    EXPECT_EQ(Moved->GetID(), 1);  // numbered by its new collection
    EXPECT_EQ(A.GetCount(), 2);
    Moved->SetCollection(nullptr);
    EXPECT_EQ(Moved->GetIndex(), -1);
    delete Moved;  // an item without a collection is its holder's to free
    A.Clear();
    EXPECT_EQ(A.GetCount(), 0);
    // These three are left for the destructor of A to free, which the count after the block
    // confirms.
    for (int I = 0; I < 3; ++I) A.Add();
  }
  EXPECT_EQ(TCollectionTestItem::Alive, Before);
}

}  // namespace
