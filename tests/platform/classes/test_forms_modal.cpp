// Modal forms and closing.
#include "FormsTestSupport.h"
#include "platform/user/Input.h"
#include "platform/user/Windows.h"

namespace {

struct TSetsResult {
  TCustomForm* Form = nullptr;
  TModalResult Result = mrOk;
  void Click(TObject*) { Form->SetModalResult(Result); }
};

struct TCloseHandlers {
  bool Allow = true;
  TCloseAction Action = caHide;
  std::vector<std::string> Seen;
  void CloseQuery(TObject*, bool& CanClose) {
    Seen.push_back("CloseQuery");
    CanClose = Allow;
  }
  void Close(TObject*, TCloseAction& A) {
    Seen.push_back("Close " + std::to_string(A));
    A = Action;
  }
  void Destroy(TObject*) { Seen.push_back("Destroy"); }
};

}  // namespace

TEST_F(TFormsTest, ShowModalReturnsTheResultAClickSets) {
  TForm* Main = NewForm("Main", 50, 50);
  Main->Show();
  TForm* Dialog = NewForm("Dialog", 200, 150, 200, 100);
  auto* Ok = NewChild<TTestControl>(Dialog, "Ok", Bounds(20, 20, 80, 30));
  TSetsResult Sets{Dialog, mrYes};
  Ok->OnClick = TNotifyEvent(&Sets, &TSetsResult::Click);
  Pump();

  bool MainDisabled = false;
  Integer Idles = 0;
  SetModalHook([&] {
    // Each time the modal loop runs dry: the first time the test clicks the button.
    if (Idles++ == 0) {
      MainDisabled = !IsWindowEnabled(Main->GetHandle());
      const TPoint P = At(Ok, 10, 10);
      ScriptClick(P.X, P.Y);
    }
  });
  EXPECT_EQ(Dialog->ShowModal(), mrYes);
  EXPECT_TRUE(MainDisabled);
  EXPECT_TRUE(IsWindowEnabled(Main->GetHandle()));
  EXPECT_FALSE(Dialog->GetVisible());
  EXPECT_FALSE(Dialog->GetFormState().Contains(fsModal));
  // The form can be shown modally again (a second click soon after would be a double click).
  Clock.Advance(1000);
  Idles = 0;
  Sets.Result = mrNo;
  EXPECT_EQ(Dialog->ShowModal(), mrNo);
}

TEST_F(TFormsTest, ClosingAModalFormGivesCancelUnlessRefused) {
  TForm* Dialog = NewForm("Dialog");
  TCloseHandlers H;
  Dialog->OnCloseQuery = TCloseQueryEvent(&H, &TCloseHandlers::CloseQuery);
  Integer Step = 0;
  SetModalHook([&] {
    // WM_CLOSE (the caption's close button): refused once, then allowed.
    if (Step == 0 || Step == 1) {
      H.Allow = Step == 1;
      PostMessage(Dialog->GetHandle(), WM_CLOSE, 0, 0);
    }
    ++Step;
  });
  EXPECT_EQ(Dialog->ShowModal(), mrCancel);
  EXPECT_EQ(H.Seen, (std::vector<std::string>{"CloseQuery", "CloseQuery"}));
}

TEST_F(TFormsTest, ShowModalRefusesVisibleForms) {
  TForm* Form = NewForm("Form");
  Form->Show();
  EXPECT_THROW(Form->ShowModal(), EInvalidOperation);
}

TEST_F(TFormsTest, TerminatingEndsTheModalLoopWithCancel) {
  TForm* Dialog = NewForm("Dialog");
  SetModalHook([] { Application->Terminate(); });
  EXPECT_EQ(Dialog->ShowModal(), mrCancel);
  EXPECT_TRUE(Application->GetTerminated());
}

TEST_F(TFormsTest, CloseRunsQueryThenActionAndReleaseFreesLater) {
  TForm* Form = NewForm("Form");
  TCloseHandlers H;
  Form->OnCloseQuery = TCloseQueryEvent(&H, &TCloseHandlers::CloseQuery);
  Form->OnClose = TCloseEvent(&H, &TCloseHandlers::Close);
  Form->OnDestroy = TNotifyEvent(&H, &TCloseHandlers::Destroy);
  Form->Show();
  Pump();
  H.Allow = false;
  Form->Close();
  EXPECT_TRUE(Form->GetVisible());
  H.Allow = true;
  Form->Close();
  EXPECT_FALSE(Form->GetVisible());
  EXPECT_EQ(H.Seen, (std::vector<std::string>{"CloseQuery", "CloseQuery", "Close 1"}));

  // caFree: the form goes once the waiting messages are handled, and OnDestroy runs first.
  Form->Show();
  H.Action = caFree;
  const HWND Handle = Form->GetHandle();
  Form->Close();
  ASSERT_FALSE(Forms.empty());
  Forms.back().release();  // the form deletes itself now
  Forms.pop_back();
  EXPECT_TRUE(IsWindow(Handle));
  Pump();
  EXPECT_FALSE(IsWindow(Handle));
  EXPECT_EQ(H.Seen.back(), "Destroy");
  EXPECT_EQ(Screen->GetCustomFormCount(), 0);
}

namespace {

HWND OwnerOf(TCustomForm* Form) {
  return reinterpret_cast<HWND>(GetWindowLongPtr(Form->GetHandle(), GWLP_HWNDPARENT));
}

// Notes the form's owner as it becomes active, and closes it.
struct TOwnerAtActivation {
  TCustomForm* Form = nullptr;
  HWND Owner = nullptr;
  void Activate(TObject*) {
    Owner = OwnerOf(Form);
    PostMessage(Form->GetHandle(), WM_CLOSE, 0, 0);
  }
};

}  // namespace

TEST_F(TFormsTest, AModalFormIsOwnedByTheFormActiveWhenItShowsAndGivenBackAfter) {
  TForm* Main = NewForm("Main", 50, 50);
  TForm* Other = NewForm("Other", 400, 50);
  TForm* Dialog = NewForm("Dialog", 200, 150, 200, 100);
  TForm* Inner = NewForm("Inner", 250, 200, 100, 60);
  Main->Show();
  Other->Show();
  Pump();
  // Main is active though Other came last.
  SetActiveWindow(Main->GetHandle());
  Pump();
  ASSERT_EQ(GetActiveWindow(), Main->GetHandle());
  const HWND AppWindow = Application->GetHandle();
  EXPECT_EQ(OwnerOf(Other), AppWindow);

  HWND DialogOwner = nullptr, RecreatedOwner = nullptr, DialogAfterInner = nullptr;
  TOwnerAtActivation InnerShown{Inner};
  Inner->OnActivate = TNotifyEvent(&InnerShown, &TOwnerAtActivation::Activate);
  Integer Idles = 0;
  SetModalHook([&] {
    if (Idles++ > 0) {
      Dialog->SetModalResult(mrOk);
      return;
    }
    DialogOwner = OwnerOf(Dialog);
    // A new window for the modal form keeps the owner.
    Dialog->SetBorderStyle(bsDialog);
    RecreatedOwner = OwnerOf(Dialog);
    // A modal form shown from the modal form stays above it.
    EXPECT_EQ(Inner->ShowModal(), mrCancel);
    DialogAfterInner = OwnerOf(Dialog);
  });
  EXPECT_EQ(Dialog->ShowModal(), mrOk);
  EXPECT_EQ(DialogOwner, Main->GetHandle());
  EXPECT_EQ(RecreatedOwner, Main->GetHandle());
  EXPECT_EQ(InnerShown.Owner, Dialog->GetHandle());
  EXPECT_EQ(DialogAfterInner, Main->GetHandle());
  EXPECT_EQ(OwnerOf(Inner), AppWindow);
  EXPECT_EQ(OwnerOf(Dialog), AppWindow);
  EXPECT_EQ(OwnerOf(Other), AppWindow);
  EXPECT_EQ(GetActiveWindow(), Main->GetHandle());
}

TEST_F(TFormsTest, AModalFormOutlivesTheWindowItWasShownFrom) {
  TForm* Main = NewForm("Main", 50, 50);
  TForm* Dialog = NewForm("Dialog", 200, 150, 200, 100);
  Main->Show();
  Pump();
  SetActiveWindow(Main->GetHandle());
  Pump();
  HWND DialogWindow = nullptr;
  bool Survived = false;
  HWND OwnerAfter = nullptr;
  Integer Idles = 0;
  SetModalHook([&] {
    if (Idles++ == 0) {
      DialogWindow = Dialog->GetHandle();
      // The form it was shown from goes (a window takes its owned windows along).
      Forms.front().reset();
      Survived = IsWindow(DialogWindow) && IsWindowVisible(DialogWindow);
      OwnerAfter = OwnerOf(Dialog);
      return;
    }
    Dialog->SetModalResult(mrOk);
  });
  EXPECT_EQ(Dialog->ShowModal(), mrOk);
  EXPECT_TRUE(Survived);
  EXPECT_EQ(Dialog->GetHandle(), DialogWindow);
  EXPECT_EQ(OwnerAfter, Application->GetHandle());
}
