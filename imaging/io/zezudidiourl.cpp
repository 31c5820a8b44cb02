// Pictures from internet addresses: the library binding, the download and the component's
// LoadFromURL.
#include "imaging/io/zezudidiourl.h"

#include <atomic>
#include <vector>

#include "imaging/core/ieutilstext.h"
#include "imaging/io/zezudidio.h"
#include "platform/net/WinInetModule.h"
#include "platform/system/Streams.h"
#include "platform/system/Strings.h"

HMODULE IEWinInetModule = nullptr;
TIEWinInetProcs IEWinInet;

namespace {

constexpr const char* UserAgent = "Mozilla/4.*";
// Each download comes from the server instead of the local cache, and is not stored there either.
constexpr DWORD HttpRequestFlags =
    INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_KEEP_CONNECTION;
constexpr DWORD HttpsRequestFlags =
    HttpRequestFlags | INTERNET_FLAG_SECURE | INTERNET_FLAG_IGNORE_CERT_CN_INVALID |
    INTERNET_FLAG_IGNORE_CERT_DATE_INVALID | INTERNET_FLAG_IGNORE_REDIRECT_TO_HTTP |
    INTERNET_FLAG_IGNORE_REDIRECT_TO_HTTPS;
constexpr DWORD WaivedSecurityChecks =
    SECURITY_FLAG_IGNORE_REVOCATION | SECURITY_FLAG_IGNORE_UNKNOWN_CA | SECURITY_FLAG_IGNORE_WRONG_USAGE;
// The size of the one buffer a download uses. Header texts are queried into it and data pieces are
// read into it, so it must be allocated at this length before SendHttpRequest or a read function
// gets it.
constexpr DWORD TransferBufferSize = 65536;
// Has to stay within TransferBufferSize. The abort flag is looked at after each such piece.
constexpr DWORD UnknownLengthPiece = 1024;

// GetProcAddress of the loaded internet library.
template <typename T>
void Bind(T& Pointer, const char* Name) {
  Pointer = reinterpret_cast<T>(InternetGetProcAddress(IEWinInetModule, Name));
}

// What an address names: the parts IEGetFromURL connects with.
struct TIEAddress {
  Integer Scheme = 0;  // 1 http, 2 https, 3 ftp
  std::string Host, Path, UserName, Password;
  INTERNET_PORT Port = 0;
};

// Splits what follows the prefix. "u:p@h:81/a.png" gives user "u", password "p", host "h", port 81
// and path "/a.png". On false, Address may be partly filled and must not be used.
bool ParseAddress(const std::u16string& URL, TIEAddress& Address) {
  Address.Scheme = IEGetURLTypeW(URL);
  static constexpr std::size_t PrefixLength[] = {0, 7, 8, 6};
  if (Address.Scheme == 0) return false;
  const std::string Rest = Utf16ToUtf8(std::u16string_view(URL).substr(PrefixLength[Address.Scheme]));
  // A slash after the host is required, so Path begins with '/'. The FTP branch of IEGetFromURL
  // relies on this when it cuts the first character off.
  const std::size_t Slash = Rest.find('/');
  if (Slash == std::string::npos) return false;
  std::string HostPart = Rest.substr(0, Slash);
  Address.Path = Rest.substr(Slash);
  const std::size_t At = HostPart.find('@');
  if (At != std::string::npos) {
    // "user:password@": a ':' of the port after the '@' is no password separator.
    const std::size_t Colon = HostPart.find(':');
    // A user name without a password is refused: "user@host" has no colon, and in "user@host:81"
    // the first colon, at 9, lies behind the '@' at 4.
    if (Colon == std::string::npos || Colon > At) return false;
    Address.UserName = HostPart.substr(0, Colon);
    Address.Password = HostPart.substr(Colon + 1, At - Colon - 1);
    // With the login part gone, the search for ':' below can only find the one before the port.
    HostPart.erase(0, At + 1);
  }
  const std::size_t Colon = HostPart.find(':');
  if (Colon != std::string::npos) {
    // Text that is no number gives 80 whatever the scheme.
    Address.Port = static_cast<INTERNET_PORT>(IEStrToIntDef(HostPart.substr(Colon + 1), 80));
    HostPart.resize(Colon);
  } else {
    static constexpr INTERNET_PORT DefaultPort[] = {0, INTERNET_DEFAULT_HTTP_PORT,
                                                    INTERNET_DEFAULT_HTTPS_PORT, INTERNET_DEFAULT_FTP_PORT};
    Address.Port = DefaultPort[Address.Scheme];
  }
  Address.Host = HostPart;
  return true;
}

// The request, connection and internet handles, closed in that order whatever happens.
struct TIEInternetHandles {
  HINTERNET Internet = nullptr, Connection = nullptr, Request = nullptr;
  ~TIEInternetHandles() {
    // Handles not opened yet are null and skipped, so a return at any stage of IEGetFromURL closes
    // just what was opened.
    for (HINTERNET Handle : {Request, Connection, Internet})
      if (Handle) IEWinInet.InternetCloseHandle(Handle);
  }
};

// The flag may be set from another thread (the component's Aborting).
bool Aborted(bool* AbortFlag) {
  // A null flag means that the transfer cannot be aborted. The atomic_ref lets a plain bool be
  // read atomically without changing its type at the owner.
  return AbortFlag && std::atomic_ref<bool>(*AbortFlag).load();
}

// Sends the request and reads its headers: FileExt from the content type, the total length
// (0 when unknown). False when nothing usable came back.
bool SendHttpRequest(HINTERNET Request, std::vector<char>& Buffer, std::string& FileExt,
                     Integer& TotalLength) {
  DWORD Security = 0, Size = sizeof(Security);
  IEWinInet.InternetQueryOptionA(Request, INTERNET_OPTION_SECURITY_FLAGS, &Security, &Size);
  Security |= WaivedSecurityChecks;
  IEWinInet.InternetSetOptionA(Request, INTERNET_OPTION_SECURITY_FLAGS, &Security, sizeof(Security));
  // An answer that never came (no server, a redirect loop) or an error page is no picture.
  if (!IEWinInet.HttpSendRequestA(Request, nullptr, 0, nullptr, 0)) return false;
  DWORD Status = 0;
  Size = sizeof(Status);
  // The number flag makes the status arrive as a DWORD instead of text. When the status cannot be
  // queried, the request goes on.
  if (IEWinInet.HttpQueryInfoA(Request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &Status, &Size,
                               nullptr) &&
      Status >= 400)
    return false;
  FileExt.clear();
  // Size goes in as the room in Buffer and comes back as the length of the text, so it is set
  // again before each query.
  Size = TransferBufferSize;
  if (IEWinInet.HttpQueryInfoA(Request, HTTP_QUERY_CONTENT_TYPE, Buffer.data(), &Size, nullptr)) {
    const std::string Type(Buffer.data(), Size);
    const std::size_t Slash = Type.find('/');
    if (Slash != std::string::npos) FileExt = Type.substr(Slash + 1);
  }
  Size = TransferBufferSize;
  // Zero stays when the server names no length or the text is no number. IEGetFromURL then reads
  // with ReadUnknownLength.
  TotalLength = 0;
  if (IEWinInet.HttpQueryInfoA(Request, HTTP_QUERY_CONTENT_LENGTH, Buffer.data(), &Size, nullptr))
    TotalLength = IEStrToIntDef(std::string_view(Buffer.data(), Size), 0);
  return true;
}

// A known length: whole buffers of what has arrived, with progress.
void ReadKnownLength(HINTERNET Request, std::vector<char>& Buffer, Integer TotalLength, TMemoryStream* Stream,
                     const TIEProgressEvent& OnProgress, TObject* Sender, bool* AbortFlag) {
  // TotalLength must be above zero, as it is the divisor of the percentage. Progress and end are
  // judged by the size of the whole stream, which equals the bytes received when the stream starts
  // out empty, as in LoadFromURL: 50000 of 200000 bytes report 25.
  do {
    INTERNET_BUFFERSA Piece;
    Piece.dwStructSize = sizeof(Piece);
    Piece.lpvBuffer = Buffer.data();
    // The call replaces this with the count it delivered, so it is set anew for each piece.
    Piece.dwBufferLength = TransferBufferSize;
    // A failed read and an empty one both end the transfer, and what has arrived stays in the
    // stream.
    if (!IEWinInet.InternetReadFileExA(Request, &Piece, IRF_NO_WAIT, 0) || Piece.dwBufferLength == 0) break;
    Stream->Write(Buffer.data(), static_cast<Integer>(Piece.dwBufferLength));
    // In whole numbers: a fraction of 100 in floating point would end a whole download at 99.
    if (OnProgress) OnProgress(Sender, static_cast<Integer>(Stream->GetSize() * 100 / TotalLength));
  } while (Stream->GetSize() < TotalLength && !Aborted(AbortFlag));
}

// No usable length: small pieces until a read delivers nothing.
void ReadUnknownLength(HINTERNET Request, std::vector<char>& Buffer, TMemoryStream* Stream, bool* AbortFlag) {
  DWORD Read = 0;
  do {
    // The result of the read call is not looked at. Clearing the count first makes a failed call
    // end the loop like an empty read.
    Read = 0;
    IEWinInet.InternetReadFile(Request, Buffer.data(), UnknownLengthPiece, &Read);
    if (Read > 0) Stream->Write(Buffer.data(), static_cast<Integer>(Read));
  } while (Read > 0 && !Aborted(AbortFlag));
}

}  // namespace

void IELoadWinInet() {
  if (IEWinInetModule) return;
  // The module variable is set before the functions are bound, because Bind takes the module from
  // it.
  IEWinInetModule = InternetLoadLibrary("wininet.dll");  // LoadLibraryA
  if (!IEWinInetModule) return;
  Bind(IEWinInet.InternetOpenA, "InternetOpenA");
  Bind(IEWinInet.InternetCloseHandle, "InternetCloseHandle");
  Bind(IEWinInet.InternetConnectA, "InternetConnectA");
  Bind(IEWinInet.HttpOpenRequestA, "HttpOpenRequestA");
  Bind(IEWinInet.HttpSendRequestA, "HttpSendRequestA");
  Bind(IEWinInet.HttpQueryInfoA, "HttpQueryInfoA");
  Bind(IEWinInet.InternetReadFile, "InternetReadFile");
  Bind(IEWinInet.InternetReadFileExA, "InternetReadFileExA");
  Bind(IEWinInet.InternetQueryOptionA, "InternetQueryOptionA");
  Bind(IEWinInet.InternetSetOptionA, "InternetSetOptionA");
  Bind(IEWinInet.InternetGetLastResponseInfoA, "InternetGetLastResponseInfoA");
  Bind(IEWinInet.FtpOpenFileA, "FtpOpenFileA");
}

void IEFreeWinInet() {
  if (!IEWinInetModule) return;
  InternetFreeLibrary(IEWinInetModule);  // FreeLibrary
  // A null module also lets IELoadWinInet bind the library again later.
  IEWinInetModule = nullptr;
  // The functions went with the library: a download now fails instead of calling them.
  IEWinInet = {};
}

bool IEGetFromURL(const std::u16string& URL, TMemoryStream* Stream, const std::u16string& ProxyAddress,
                  const std::u16string& ProxyUser, const std::u16string& ProxyPassword,
                  TIEProgressEvent OnProgress, TObject* Sender, bool* AbortFlag, std::string& FileExt) {
  TIEAddress Address;
  // One pointer is tested for the whole table, which is filled and emptied as a unit.
  if (!IEWinInet.InternetOpenA || !ParseAddress(URL, Address)) return false;
  // Schemes 1 and 2 share the HTTP service. They differ in the request flags and the default port.
  const DWORD Service = Address.Scheme == 3 ? INTERNET_SERVICE_FTP : INTERNET_SERVICE_HTTP;
  TIEInternetHandles Handles;
  if (!ProxyAddress.empty()) {
    // Through a proxy the address's own user name and password are not used.
    const std::string Proxy = Utf16ToUtf8(ProxyAddress), User = Utf16ToUtf8(ProxyUser),
                      Password = Utf16ToUtf8(ProxyPassword);
    Handles.Internet =
        IEWinInet.InternetOpenA(UserAgent, INTERNET_OPEN_TYPE_PROXY, Proxy.c_str(), nullptr, 0);
    if (Handles.Internet)
      Handles.Connection = IEWinInet.InternetConnectA(Handles.Internet, Address.Host.c_str(), Address.Port,
                                                      User.c_str(), Password.c_str(), Service, 0, 0);
  } else {
    Handles.Internet = IEWinInet.InternetOpenA(UserAgent, INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
    if (Handles.Internet)
      Handles.Connection =
          IEWinInet.InternetConnectA(Handles.Internet, Address.Host.c_str(), Address.Port,
                                     Address.UserName.c_str(), Address.Password.c_str(), Service, 0, 0);
  }
  // This catches both failures of either branch: when the internet handle could not be opened,
  // Connection was never tried and is still null.
  if (!Handles.Connection) return false;

  std::vector<char> Buffer;
  // It stays 0 for FTP, so those files are read by ReadUnknownLength and report no progress.
  Integer TotalLength = 0;
  if (Service == INTERNET_SERVICE_HTTP) {
    Handles.Request =
        IEWinInet.HttpOpenRequestA(Handles.Connection, "GET", Address.Path.c_str(), "HTTP/1.1", nullptr,
                                   nullptr, Address.Scheme == 2 ? HttpsRequestFlags : HttpRequestFlags, 0);
    if (!Handles.Request) return false;
    Buffer.resize(TransferBufferSize);
    if (!SendHttpRequest(Handles.Request, Buffer, FileExt, TotalLength)) return false;
  } else {
    const std::string FileName = Address.Path.substr(1);
    Handles.Request = IEWinInet.FtpOpenFileA(Handles.Connection, FileName.c_str(), GENERIC_READ,
                                             FTP_TRANSFER_TYPE_BINARY, 0);
    if (!Handles.Request) return false;
    // FTP gives no content type, so the extension comes from the file name, cut to ten characters
    // at most.
    FileExt = IEExtractFileExt(FileName, false).substr(0, 10);
    Buffer.resize(TransferBufferSize);
  }
  if (TotalLength > 0)
    ReadKnownLength(Handles.Request, Buffer, TotalLength, Stream, OnProgress, Sender, AbortFlag);
  else
    ReadUnknownLength(Handles.Request, Buffer, Stream, AbortFlag);
  return true;
}

void TZezudIdIO::LoadFromURL(const std::u16string& URL) {
  if (HandToThread(&TZezudIdIO::LoadFromURL, URL)) return;
  TMemoryStream Stream;
  std::string FileExt;  // the content decides the format
  // The transfer polls the component's own FAborting, so setting the abort flag while it runs
  // stops it after the current piece.
  if (IEGetFromURL(URL, &Stream, FProxyAddress, FProxyUser, FProxyPassword,
                   TIEProgressEvent(this, &TZezudIdIO::DoProgress), this, &FAborting, FileExt)) {
    // The download left the position at the end of the data, and the load has to start at the
    // first byte.
    Stream.SetPosition(0);
    LoadFromStream(&Stream);
  } else {
    FailWork();
  }
}
