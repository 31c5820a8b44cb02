/*
 * Checks assignment between persistent objects, ownership, notification, naming and loading of
 * components, and the registry that creates objects by class name. Probe components write
 * notifications, Loaded calls and their own destruction into one log held by the fixture, so a
 * test can compare the exact order of events. Building a tree is itself announced, which is why
 * tests clear the log before the step they examine. Components come from new: an owner deletes
 * those it owns, and the test deletes those without an owner.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/system/ClassRegistry.h"
#include "platform/system/Component.h"
#include "platform/system/Exceptions.h"
#include "tests/platform/system/ExceptionTestSupport.h"

// At file scope so that their class names carry no namespace in messages.
class TAssignSourceProbe : public TPersistent {};
class TAssignDestProbe : public TPersistent {
 public:
  int Copies = 0;
};
// Knows how to copy itself into a TAssignDestProbe (the AssignTo route).
class TAssignToProbe : public TPersistent {
 protected:
  // Reached through Dest.Assign(&Source): the destination has no copy code of its own, so the
  // source is asked to write itself into it. For an unknown target the base method raises the
  // error.
  void AssignTo(TPersistent* Dest) override {
    if (auto* D = dynamic_cast<TAssignDestProbe*>(Dest)) {
      ++D->Copies;
      return;
    }
    TPersistent::AssignTo(Dest);
  }
};

namespace {

TEST(Persistent, AssignAsksTheSourceAndNamesBothClassesOnFailure) {
  TAssignDestProbe Dest;
  TAssignToProbe Source;
  Dest.Assign(&Source);
  EXPECT_EQ(Dest.Copies, 1);
  TAssignSourceProbe Other;
  EXPECT_EQ(ThrownMessage([&] { Dest.Assign(&Other); }),
            "EConvertError: Cannot assign a TAssignSourceProbe to a TAssignDestProbe");
  // A null source must give the same kind of error, with "nil" in place of the class name.
  EXPECT_EQ(ThrownMessage([&] { Dest.Assign(nullptr); }),
            "EConvertError: Cannot assign a nil to a TAssignDestProbe");
}

// Records notifications, Loaded and destruction into a shared log.
class TProbe : public TComponent {
 public:
  // The base constructor announces the new component to its owner before SetName runs. At that
  // point the name is still empty and this class's Notification override is not yet in force, so
  // the log shows "Form:ins:" without a name and no entry from the newcomer.
  TProbe(TComponent* AOwner, const std::string& AName, std::vector<std::string>& ALog)
      : TComponent(AOwner), Log(ALog) {
    SetName(AName);
  }
  // The suffix shows that nobody called Destroying first. On a plain delete this body runs before
  // the base destructor, so the mark is not yet set.
  ~TProbe() override {
    Log.push_back("~" + GetName() + (GetComponentState().Contains(csDestroying) ? "" : "(not marked)"));
  }
  using TComponent::SetLoading;
  // A plain pointer without ownership. Notification clears it when the component it points to is
  // removed.
  TComponent* Watched = nullptr;
  // A reference, so the vector must outlive the probe; the destructor still writes to it.
  std::vector<std::string>& Log;

 protected:
  // AComponent may be half built or half destroyed here, with only its TComponent part in place.
  // The name can be read, but nothing may rely on its derived class.
  void Notification(TComponent* AComponent, TOperation Operation) override {
    Log.push_back(GetName() + (Operation == opInsert ? ":ins:" : ":rem:") + AComponent->GetName());
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == Watched) Watched = nullptr;
  }
  void Loaded() override {
    Log.push_back("loaded " + GetName());
    TComponent::Loaded();
  }
};

class ComponentTest : public ::testing::Test {
 protected:
  std::vector<std::string> Log;
  // The result belongs to Owner, or to the calling test when Owner is null.
  TProbe* Make(TComponent* Owner, const std::string& Name) { return new TProbe(Owner, Name, Log); }
};

TEST_F(ComponentTest, OwnerDeletesItsComponentsLastFirstAndMarksThemDestroying) {
  TProbe* Form = Make(nullptr, "Form");
  Make(Form, "A");
  Make(Form, "B");
  Make(Form, "C");
  Log.clear();
  // Marks the owned components as well, so none of the four destructor entries carries "(not
  // marked)".
  Form->Destroying();  // as the platform does before any destructor runs
  delete Form;
  // Form comes first because its own destructor body runs before the base destructor, which
  // deletes the owned components from the last to the first.
  EXPECT_EQ(Log, (std::vector<std::string>{"~Form", "~C", "~B", "~A"}));
}

TEST_F(ComponentTest, InsertAndRemoveAreAnnouncedToOwnerThenSiblingsLastFirst) {
  TProbe* Form = Make(nullptr, "Form");
  TProbe* A = Make(Form, "A");
  TProbe* B = Make(Form, "B");
  Log.clear();
  // The new component is still being built: only the owner and the earlier siblings log.
  TProbe* C = Make(Form, "C");
  EXPECT_EQ(Log, (std::vector<std::string>{"Form:ins:", "B:ins:", "A:ins:"}));
  EXPECT_EQ(C->GetOwner(), Form);
  EXPECT_EQ(C->GetComponentIndex(), 2);

  Log.clear();
  delete B;
  // B does not log its own removal: its probe part is already gone when the notice is sent. After
  // RemoveComponent below, A is still whole and does log "A:rem:A".
  EXPECT_EQ(Log, (std::vector<std::string>{"~B(not marked)", "Form:rem:B", "C:rem:B", "A:rem:B"}));
  EXPECT_EQ(Form->GetComponentCount(), 2);
  EXPECT_EQ(Form->GetComponent(1), C);

  Log.clear();
  Form->RemoveComponent(A);
  EXPECT_EQ(Log, (std::vector<std::string>{"Form:rem:A", "C:rem:A", "A:rem:A"}));
  // Removal only detaches A; from here on the test must delete it.
  EXPECT_EQ(A->GetOwner(), nullptr);
  EXPECT_EQ(A->GetComponentIndex(), -1);
  delete A;
  delete Form;
}

TEST_F(ComponentTest, FreeNotificationLinksBothWays) {
  // The link is known to both sides, so whichever goes first tells the other. Both orders are
  // tried because a link left on one side would make the second delete use freed memory.
  for (bool FreeTargetFirst : {true, false}) {
    TProbe* Button = Make(nullptr, "Button");
    TProbe* Skin = Make(nullptr, "Skin");
    Button->Watched = Skin;
    Skin->FreeNotification(Button);
    Log.clear();
    if (FreeTargetFirst) {
      delete Skin;
      EXPECT_EQ(Log, (std::vector<std::string>{"~Skin(not marked)", "Button:rem:Skin"}));
      EXPECT_EQ(Button->Watched, nullptr);
      delete Button;  // must not call the freed Skin
    } else {
      delete Button;
      EXPECT_EQ(Log, (std::vector<std::string>{"~Button(not marked)", "Skin:rem:Button"}));
      delete Skin;
    }
  }
  TProbe* X = Make(nullptr, "X");
  TProbe* Y = Make(nullptr, "Y");
  X->FreeNotification(Y);
  // With the link withdrawn, neither delete notifies the other component.
  X->RemoveFreeNotification(Y);
  Log.clear();
  delete X;
  delete Y;
  EXPECT_EQ(Log, (std::vector<std::string>{"~X(not marked)", "~Y(not marked)"}));
}

TEST_F(ComponentTest, WatchedSiblingIsAnnouncedWhenTheOwnerGoes) {
  // Siblings hear through their owner: the watched one leaves with a notice, others quietly.
  TProbe* Form = Make(nullptr, "Form");
  TProbe* Button = Make(Form, "Button");
  TProbe* Skin = Make(Form, "Skin");
  Button->Watched = Skin;
  Skin->FreeNotification(Button);
  EXPECT_TRUE(Skin->GetComponentState().Contains(csFreeNotification));
  // The flag is set only on the component being watched, not on the one that asked to be told.
  EXPECT_FALSE(Button->GetComponentState().Contains(csFreeNotification));
  Log.clear();
  Form->Destroying();
  delete Form;
  // Skin is the last component and goes first. Being flagged, it is announced while still whole,
  // so it hears its own removal before "~Skin". Button carries no flag and leaves without a
  // notice.
  EXPECT_EQ(Log, (std::vector<std::string>{"~Form", "Skin:rem:Skin", "Button:rem:Skin", "~Skin", "~Button"}));
}

TEST_F(ComponentTest, NamesAreIdentifiersUniqueWithoutCase) {
  TProbe* Form = Make(nullptr, "Form");
  TProbe* A = Make(Form, "Button1");
  TProbe* B = Make(Form, "");
  struct TCase {
    const char* Name;
    const char* Error;
  };
  // The rows run in order on the same component, which bears the empty name from the third row on.
  // The accented letter is two UTF-8 bytes, neither of them an ASCII letter, and is refused. The
  // last row clashes with A although the case differs.
  const TCase Cases[] = {
      {"_x9", ""},
      {"", ""},
      {"1abc", "EComponentError: '1abc' is not a valid component name"},
      {"a b", "EComponentError: 'a b' is not a valid component name"},
      {"caf\xc3\xa9", "EComponentError: 'caf\xc3\xa9' is not a valid component name"},
      {"BUTTON1", "EComponentError: A component named BUTTON1 already exists"},
  };
  for (const TCase& C : Cases) {
    const std::string Before = B->GetName();
    const std::string Got = ThrownMessage([&] { B->SetName(C.Name); });
    if (*C.Error == 0) {
      EXPECT_EQ(Got, "no exception") << C.Name;
      EXPECT_EQ(B->GetName(), C.Name);
    } else {
      EXPECT_EQ(Got, C.Error);
      // A refused name must leave the old one in place.
      EXPECT_EQ(B->GetName(), Before);
    }
  }
  A->SetName("BUTTON1");  // a change of case only is no clash with itself
  EXPECT_EQ(Form->FindComponent("button1"), A);
  // B has an empty name at this point, yet an empty search text must not find it.
  EXPECT_EQ(Form->FindComponent(""), nullptr);
  EXPECT_EQ(Form->FindComponent("Nothing"), nullptr);
  EXPECT_EQ(ThrownMessage([&] { Form->GetComponent(2); }), "EListError: List index out of bounds (2)");
  delete Form;
}

TEST_F(ComponentTest, ComponentIndexClampsAndInsertMovesBetweenOwners) {
  TProbe* Form = Make(nullptr, "Form");
  TProbe* Panel = Make(nullptr, "Panel");
  TProbe* A = Make(Form, "A");
  TProbe* B = Make(Form, "B");
  TProbe* C = Make(Form, "C");
  // Out-of-range positions are clamped, not refused: -5 becomes 0 and 99 becomes 2, the last of
  // three.
  C->SetComponentIndex(-5);
  EXPECT_EQ(Form->GetComponent(0), C);
  C->SetComponentIndex(99);
  EXPECT_EQ(Form->GetComponent(2), C);

  Log.clear();
  Panel->InsertComponent(B);
  // Inserting an owned component first removes it from its old owner, with the full round of
  // notices, and then announces it to the new one. B is whole all along, so it hears both events
  // itself.
  EXPECT_EQ(Log, (std::vector<std::string>{"Form:rem:B", "C:rem:B", "B:rem:B", "A:rem:B", "Panel:ins:B",
                                           "B:ins:B"}));
  EXPECT_EQ(B->GetOwner(), Panel);
  EXPECT_EQ(Form->GetComponentCount(), 2);

  // No cycles, no name clashes; a refused insert leaves B where it was.
  EXPECT_EQ(ThrownMessage([&] { B->InsertComponent(Panel); }),
            "EComponentError: A component cannot own itself or one of its owners");
  TProbe* Clash = Make(nullptr, "a");
  EXPECT_EQ(ThrownMessage([&] { Form->InsertComponent(Clash); }),
            "EComponentError: A component named a already exists");
  EXPECT_EQ(Clash->GetOwner(), nullptr);
  delete Clash;
  (void)A;
  // B moved to Panel and is deleted with it; Form still deletes A and C.
  delete Panel;
  delete Form;
}

TEST_F(ComponentTest, LoadedAllEndsLoadingRootFirstThenInCreationOrder) {
  TProbe* Form = Make(nullptr, "Form");
  TProbe::SetLoading(Form, true);
  TProbe* A = Make(Form, "A");
  TProbe* Inner = Make(Form, "Inner");  // built by A, not read: never loading
  TProbe* B = Make(Form, "B");
  TProbe::SetLoading(A, true);
  TProbe::SetLoading(B, true);
  Log.clear();
  TComponent::LoadedAll(Form);
  // Inner is owned by Form but was never marked as loading, so it gets no Loaded call.
  EXPECT_EQ(Log, (std::vector<std::string>{"loaded Form", "loaded A", "loaded B"}));
  for (TComponent* C : {static_cast<TComponent*>(Form), static_cast<TComponent*>(A),
                        static_cast<TComponent*>(B), static_cast<TComponent*>(Inner)})
    EXPECT_FALSE(C->GetComponentState().Contains(csLoading));
  delete Form;
}

class TRegistered : public TPersistent {};
class TRegisteredComponent : public TComponent {
 public:
  using TComponent::TComponent;
};

TEST(ClassRegistry, FindsRegisteredClassesByExactName) {
  RegisterClass<TRegistered>("TRegistered");
  RegisterClass<TRegisteredComponent>("TRegisteredComponent");
  RegisterClass<TRegistered>("TRegistered");  // again: no error
  // Repeating the same pair of name and class is accepted, but a name already taken by another
  // class is refused.
  EXPECT_THROW(RegisterClass<TRegisteredComponent>("TRegistered"), EStreamError);

  TComponent Owner(nullptr);
  // FindClass returns a creating function, which takes the owner. The new component belongs to
  // Owner and is freed with it.
  TPersistent* P = FindClass("TRegisteredComponent")(&Owner);
  ASSERT_NE(dynamic_cast<TRegisteredComponent*>(P), nullptr);
  EXPECT_EQ(static_cast<TComponent*>(P)->GetOwner(), &Owner);
  // A plain persistent object has no owner to free it, so the smart pointer does.
  std::unique_ptr<TPersistent> Plain(GetClass("TRegistered")(nullptr));
  EXPECT_NE(dynamic_cast<TRegistered*>(Plain.get()), nullptr);

  // Lookup is case sensitive. GetClass answers null for an unknown name, where FindClass throws.
  EXPECT_EQ(GetClass("tregistered"), nullptr);
  UnRegisterClass("TRegistered");
  EXPECT_EQ(GetClass("TRegistered"), nullptr);
  EXPECT_EQ(ThrownMessage([] { FindClass("TRegistered"); }), "EClassNotFound: Class TRegistered not found");
  // The registry outlives the test, so both names are taken out again.
  UnRegisterClass("TRegisteredComponent");
}

}  // namespace
