// The component's scanner and camera object: made only on request, hearing device events
// from the device manager (over SANE's test back end), its progress callback, and pictures
// acquired from the test back end's devices reaching the component.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "imaging/core/iebitmap.h"
#include "imaging/core/ieresourcelimits.h"
#include "imaging/io/iewia.h"
#include "imaging/io/zezudidio.h"
#include "imaging/io/zezudidioparams.h"
#include "platform/devices/WiaDevMgr.h"
#include "tests/imaging/core/BitmapTestSupport.h"
#include "tests/imaging/io/SaneReaderWatch.h"
#include "tests/platform/devices/SaneTestBackend.h"

namespace {

int Listings = 0;
bool CountedSaneList(std::vector<std::u16string>& Devices) {
  ++Listings;
  return WiaSaneDevices(Devices);
}

class TIEWiaTest : public ::testing::Test {
 protected:
  TIEWiaTest() {
    WiaSetRescanInterval(0);  // rescans only when a test asks
    UseSaneTestBackend(2);
    Listings = 0;
    WiaSetDeviceLister(CountedSaneList);
  }
  ~TIEWiaTest() override { WiaSetDeviceLister(nullptr); }

 public:
  // What LastDeviceEvent held each time OnDeviceEvent fired.
  void DeviceEvent(TObject* Sender) {
    Seen.push_back(static_cast<TIEWia*>(Sender)->GetLastDeviceEvent());
    Senders.push_back(Sender);
  }
  std::vector<Integer> Seen;
  std::vector<TObject*> Senders;
};

TEST_F(TIEWiaTest, AComponentThatNeverAskedMakesNoDeviceManager) {
  { TZezudIdIO IO(nullptr); }
  EXPECT_EQ(Listings, 0);
  TZezudIdIO IO(nullptr);
  TIEWia* Wia = IO.GetWIAParams();
  ASSERT_NE(Wia, nullptr);
  EXPECT_TRUE(Wia->HasDeviceManager());
  EXPECT_EQ(Wia->GetIO(), &IO);
  EXPECT_EQ(IO.GetWIAParams(), Wia);
  EXPECT_EQ(Listings, 1);
}

TEST_F(TIEWiaTest, EventsSetLastDeviceEventBeforeOnDeviceEventFires) {
  TZezudIdIO IO(nullptr);
  TIEWia* Wia = IO.GetWIAParams();
  Wia->SetOnDeviceEvent(TNotifyEvent(this, &TIEWiaTest::DeviceEvent));
  EXPECT_EQ(Wia->GetLastDeviceEvent(), 0);
  UseSaneTestBackend(3);
  WiaRescanDevices();
  EXPECT_EQ(Seen, (std::vector<Integer>{2, 1}));  // item created, then tree updated
  UseSaneTestBackend(2);
  WiaRescanDevices();
  EXPECT_EQ(Seen, (std::vector<Integer>{2, 1, 3, 1}));
  EXPECT_EQ(Senders, (std::vector<TObject*>(4, Wia)));
}

TEST_F(TIEWiaTest, AGoneComponentHearsNothingMore) {
  {
    TZezudIdIO IO(nullptr);
    IO.GetWIAParams()->SetOnDeviceEvent(TNotifyEvent(this, &TIEWiaTest::DeviceEvent));
  }
  UseSaneTestBackend(3);
  WiaRescanDevices();
  EXPECT_TRUE(Seen.empty());
}

TEST_F(TIEWiaTest, WithoutADeviceServiceTheObjectExistsAndHearsNothing) {
  WiaSetDeviceLister([](std::vector<std::u16string>&) { return false; });
  TZezudIdIO IO(nullptr);
  TIEWia* Wia = IO.GetWIAParams();
  ASSERT_NE(Wia, nullptr);
  EXPECT_FALSE(Wia->HasDeviceManager());
}

TEST(TWiaEventCallBackTest, OtherEventsAndAGoneOwnerChangeNothing) {
  TZezudIdIO IO(nullptr);
  WiaSetDeviceLister([](std::vector<std::u16string>&) { return false; });
  TIEWia Wia(&IO);
  WiaSetDeviceLister(nullptr);
  TComPtr<TWiaEventCallBack> Callback(new TWiaEventCallBack(&Wia));
  const GUID Other = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
  EXPECT_EQ(Callback->ImageEventCallback(&Other, u"", u"", u"", 0, u"", nullptr, 0), S_OK);
  EXPECT_EQ(Wia.GetLastDeviceEvent(), 0);
  EXPECT_EQ(Callback->ImageEventCallback(&WIA_EVENT_ITEM_DELETED, u"", u"", u"", 0, u"", nullptr, 0), S_OK);
  EXPECT_EQ(Wia.GetLastDeviceEvent(), 3);
  Callback->ForgetOwner();
  EXPECT_EQ(Callback->ImageEventCallback(&WIA_EVENT_TREE_UPDATED, u"", u"", u"", 0, u"", nullptr, 0), S_OK);
  EXPECT_EQ(Wia.GetLastDeviceEvent(), 3);
}

// Progress seen by the component's listener.
struct TProgressSeen : TObject {
  std::vector<Integer> Percents;
  void Progress(TObject*, Integer Percent) { Percents.push_back(Percent); }
};

TEST(WiaProgressTest, ReportsThroughTheComponentAndStopsWhenAborting) {
  WiaSetDeviceLister([](std::vector<std::u16string>&) { return false; });
  TZezudIdIO IO(nullptr);
  TProgressSeen Seen;
  IO.SetOnProgress(TIEProgressEvent(&Seen, &TProgressSeen::Progress));
  TIEWiaProgress Progress = IO.GetWIAParams()->GetOnProgress();
  WiaSetDeviceLister(nullptr);
  ASSERT_TRUE(Progress);
  EXPECT_TRUE(Progress(40));
  IO.SetAborting(true);
  EXPECT_FALSE(Progress(60));
  EXPECT_EQ(Seen.Percents, (std::vector<Integer>{40, 60}));
}

// Every byte of every row of the picture equals Value.
bool AllBytes(TIEBitmap& Bitmap, Byte Value) {
  const Integer Bytes = Bitmap.GetWidth() * (Bitmap.GetPixelFormat() == ie24RGB ? 3 : 1);
  for (Integer Y = 0; Y < Bitmap.GetHeight(); ++Y) {
    const auto* Row = static_cast<const Byte*>(Bitmap.GetScanline(Y));
    for (Integer X = 0; X < Bytes; ++X)
      if (Row[X] != Value) return false;
  }
  return true;
}

// The test back end ends a scan by stopping its reader thread, which loses its buffer when it
// has not freed it yet. Each acquisition test therefore runs in a process of its own that ends
// without the leak check, so that the back end's buffer is not taken for ours. No reader may
// still run where SANE stops it: that can hang the acquisition.
template <class F>
void InOwnProcess(F&& Body) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        Body();
        // A scan that gave no picture is closed on a thread of its own, which keeps SANE until
        // it is done.
        std::vector<std::u16string> Devices;
        EXPECT_TRUE(WiaSaneDevices(Devices));
        EXPECT_EQ(SaneReaderFaults(), std::vector<std::string>{});
        std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "");
}

class TAcquireTest : public TIEWiaTest {
 public:
  void Progress(TObject*, Integer Percent) { Percents.push_back(Percent); }
  void StopAt(TObject*, Integer Percent) {
    if (Percent >= 50) IO.SetAborting(true);
  }
  // Stops once 64 KiB have been read, noting how much that was.
  void StopAfter64K(TObject*, Integer) {
    if (StopMark >= 0 || SaneBytesRead() < 65536) return;
    StopMark = SaneBytesRead();
    IO.SetAborting(true);
  }
  void Keep(TObject* Sender, TIEBitmap* Bitmap, bool& Handled) {
    EXPECT_EQ(Sender, &IO);
    Kept.Assign(Bitmap);
    Handled = true;
  }
  // The device's settings in the read mode under test.
  std::string Settings(const std::string& Device) const { return Device + IoMode; }
  void PictureBecomesTheComponents();
  void HandlerTakesThePicture();
  void NoPictureKeepsThePicture();
  void EndsWithoutReadingTheRest();
  TZezudIdIO IO{nullptr};
  std::string IoMode;  // blocking reads unless set
  long long StopMark = -1;
  std::vector<Integer> Percents;
  TIEBitmap Kept;
};

// 80 x 100 mm at the device's resolution; each setting as the device starts with it.
void TAcquireTest::PictureBecomesTheComponents() {
  struct TCase {
    const char* Settings;
    TIEPixelFormat Format;
    Integer Dpi, Width, Height;
    Byte Value;
    Integer LastPercent;
  };
  const TCase Cases[] = {
      {"resolution 25.0", ie8g, 25, 78, 98, 0, 100},
      {"mode Color\ntest-picture \"Solid white\"\nresolution 20.0", ie24RGB, 20, 62, 78, 255, 100},
      {"depth 16\ntest-picture \"Solid white\"\nresolution 25.0", ie8g, 25, 78, 98, 255, 100},
      {"depth 1\ntest-picture \"Solid white\"\nresolution 25.0", ie8g, 25, 78, 98, 255, 100},
      {"depth 1\nresolution 25.0", ie8g, 25, 78, 98, 0, 100},
      // 11 cm wide, of a length it does not tell; its reader pauses after each write, so its
      // last bytes arrive while it still runs.
      {"hand-scanner true\nresolution 25.0\nread-delay true\nread-delay-duration 20000", ie8g, 25, 108, 167,
       0, 0},
  };
  IO.SetOnProgress(TIEProgressEvent(this, &TAcquireTest::Progress));
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Settings);
    UseSaneTestBackend(1, Settings(Case.Settings));
    Percents.clear();
    ASSERT_TRUE(IO.GetWIAParams()->Acquire(u"test:0"));
    EXPECT_FALSE(IO.GetAborting());
    EXPECT_EQ(IO.GetAcquireState(), 1);
    TIEBitmap& Picture = *IO.GetIEBitmap();
    EXPECT_EQ(Picture.GetPixelFormat(), Case.Format);
    EXPECT_EQ(Picture.GetWidth(), Case.Width);
    EXPECT_EQ(Picture.GetHeight(), Case.Height);
    EXPECT_TRUE(AllBytes(Picture, Case.Value));
    const TIOParamsVals& Params = *IO.GetParams();
    EXPECT_EQ(Params.Width, Case.Width);
    EXPECT_EQ(Params.SamplesPerPixel, Case.Format == ie24RGB ? 3 : 1);
    EXPECT_EQ(Params.DpiX, Case.Dpi);
    EXPECT_EQ(Params.DpiY, Case.Dpi);
    ASSERT_FALSE(Percents.empty());
    EXPECT_EQ(Percents.back(), Case.LastPercent);
  }
}

void TAcquireTest::HandlerTakesThePicture() {
  UseSaneTestBackend(1, "mode Color\ntest-picture \"Color pattern\"\nresolution 25.0");
  IO.GetIEBitmap()->Allocate(3, 2, ie24RGB);
  IO.SetOnAcquireBitmap(TIEAcquireBitmapEvent(this, &TAcquireTest::Keep));
  ASSERT_TRUE(IO.GetWIAParams()->Acquire(u"test:0"));
  EXPECT_EQ(IO.GetIEBitmap()->GetWidth(), 3);
  EXPECT_EQ(IO.GetAcquireState(), 1);
  ASSERT_EQ(Kept.GetPixelFormat(), ie24RGB);
  EXPECT_EQ(Kept.GetWidth(), 78);
  EXPECT_FALSE(AllBytes(Kept, 0));
  // The pattern's colours: some pixel is neither black, white nor grey.
  bool Coloured = false;
  for (Integer X = 0; X < Kept.GetWidth() && !Coloured; ++X) {
    const TIERGBTriple C = Kept.GetPixel24(X, Kept.GetHeight() / 2);
    Coloured = C.rgbtRed != C.rgbtGreen || C.rgbtGreen != C.rgbtBlue;
  }
  EXPECT_TRUE(Coloured);
  IO.ResetAcquireState();
  EXPECT_EQ(IO.GetAcquireState(), 0);
}

// The picture stays as it was whenever no picture came.
void TAcquireTest::NoPictureKeepsThePicture() {
  struct TCase {
    const char* Settings;
    const char16_t* Device;
  };
  const TCase Cases[] = {
      {"", u"test:7"},                                         // no such device
      {"read-status-code \"SANE_STATUS_JAMMED\"", u"test:0"},  // the transfer fails
      {"mode Color\nthree-pass true", u"test:0"},              // colours in separate frames
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Settings);
    UseSaneTestBackend(1, Case.Settings);
    TZezudIdIO Target(nullptr);
    Target.GetIEBitmap()->Allocate(3, 2, ie24RGB);
    EXPECT_FALSE(Target.GetWIAParams()->Acquire(Case.Device));
    EXPECT_TRUE(Target.GetAborting());
    EXPECT_EQ(Target.GetAcquireState(), 0);
    EXPECT_EQ(Target.GetIEBitmap()->GetWidth(), 3);
  }
  // The progress listener stops it half-way.
  UseSaneTestBackend(1, "resolution 25.0");
  IO.GetIEBitmap()->Allocate(3, 2, ie24RGB);
  IO.SetOnProgress(TIEProgressEvent(this, &TAcquireTest::StopAt));
  EXPECT_FALSE(IO.GetWIAParams()->Acquire(u"test:0"));
  EXPECT_TRUE(IO.GetAborting());
  EXPECT_EQ(IO.GetIEBitmap()->GetWidth(), 3);
}

// Bytes returned by the reads that began once Mark bytes had been read.
long long BytesReadFrom(long long Mark) {
  long long Offset = 0, Past = 0;
  for (const long long Read : SaneReads()) {
    if (Offset >= Mark) Past += Read;
    Offset += Read;
  }
  return Past;
}

// Frames several times the back end's pipe, read slowly: when a case ends the scan, its reader
// still has rows to send, and nothing more of the frame may be read.
void TAcquireTest::EndsWithoutReadingTheRest() {
  enum TEnd { Stop, OverLimit, FailedRead };
  struct TCase {
    const char* Name;
    TEnd End;
    bool Hand;  // a hand-scanner, which does not say how long its frame is
  };
  const TCase Cases[] = {
      {"stop", Stop, false},
      {"stop, hand-scanner", Stop, true},
      {"over the limit", OverLimit, false},
      {"over the limit, hand-scanner", OverLimit, true},
      {"failed read", FailedRead, false},
      {"failed read, hand-scanner", FailedRead, true},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    UseSaneTestBackend(
        1, Settings(std::string("mode Color\nresolution 100.0\nread-delay true\nread-delay-duration 10000") +
                    (Case.Hand ? "\nhand-scanner true" : "") +
                    (Case.End == FailedRead ? "\nread-status-code \"SANE_STATUS_IO_ERROR\"" : "")));
    // 314 or 433 pixels a row. The limit holds 100 rows: a frame of known length is refused as
    // soon as it starts, one of unknown length once its 101st row is in.
    const long long RowBytes = Case.Hand ? 433 * 3 : 314 * 3;
    TIEResourceLimits Limits = IEGetResourceLimits();
    if (Case.End == OverLimit) Limits.MaxBytes = 100 * RowBytes;
    const TResourceLimitsGuard Guard(Limits);
    StopMark = -1;
    IO.SetOnProgress(Case.End == Stop ? TIEProgressEvent(this, &TAcquireTest::StopAfter64K)
                                      : TIEProgressEvent());
    IO.GetIEBitmap()->Allocate(3, 2, ie24RGB);
    EXPECT_FALSE(IO.GetWIAParams()->Acquire(u"test:0"));
    EXPECT_TRUE(IO.GetAborting());
    EXPECT_EQ(IO.GetIEBitmap()->GetWidth(), 3);
    const long long Mark = Case.End == Stop                     ? StopMark
                           : Case.End == OverLimit && Case.Hand ? 101 * RowBytes
                                                                : 0;
    if (Case.End == Stop) {
      EXPECT_GE(StopMark, 0);
    }
    EXPECT_EQ(BytesReadFrom(Mark), 0) << "of " << SaneBytesRead();
  }
  // The device is free for the next picture.
  UseSaneTestBackend(1, Settings("resolution 200.0"));
  IO.SetOnProgress(TIEProgressEvent());
  EXPECT_TRUE(IO.GetWIAParams()->Acquire(u"test:0"));
  EXPECT_EQ(IO.GetIEBitmap()->GetWidth(), 629);
}

// Non-blocking reads, waited for on the device's descriptor.
constexpr char NonBlocking[] = "\nnon-blocking true\nselect-fd true";

TEST_F(TAcquireTest, APictureFromTheDeviceBecomesTheComponents) {
  InOwnProcess([this] { PictureBecomesTheComponents(); });
  IoMode = NonBlocking;
  InOwnProcess([this] { PictureBecomesTheComponents(); });
}

TEST_F(TAcquireTest, AHandlerThatTakesThePictureLeavesTheComponentsAlone) {
  InOwnProcess([this] { HandlerTakesThePicture(); });
}

TEST_F(TAcquireTest, NoPictureSetsAbortingAndKeepsThePicture) {
  InOwnProcess([this] { NoPictureKeepsThePicture(); });
}

TEST_F(TAcquireTest, AStopARefusalOrAFailedReadReadsNothingMoreOfTheFrame) {
  InOwnProcess([this] { EndsWithoutReadingTheRest(); });
  IoMode = NonBlocking;
  InOwnProcess([this] { EndsWithoutReadingTheRest(); });
}

}  // namespace
