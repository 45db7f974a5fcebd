#include "pc/door/telnet.h"

#include <libtelnet.h>

#include <cstring>

#include "pc/end.h"
#include "pc/library.h"

namespace pc::door {
namespace {

// The functions of libtelnet the door calls, from the library loaded when
// the first caller speaks telnet: a program that is no door loads neither it
// nor the zlib under it.
struct Api {
  decltype(::telnet_init)* init;
  decltype(::telnet_free)* free;
  decltype(::telnet_negotiate)* negotiate;
  decltype(::telnet_recv)* recv;
  decltype(::telnet_send)* send;
  decltype(::telnet_ttype_send)* ttype_send;

  bool Complete() const { return init && free && negotiate && recv && send && ttype_send; }
};

// libtelnet's functions; a door that cannot load it ends before the call.
const Api& Loaded() {
  static const Api api = [] {
    library::Library& telnet = library::Telnet();
    Api loaded{};
    if (telnet.Ready()) {
      loaded = {telnet.Function<decltype(::telnet_init)>("telnet_init"),
                telnet.Function<decltype(::telnet_free)>("telnet_free"),
                telnet.Function<decltype(::telnet_negotiate)>("telnet_negotiate"),
                telnet.Function<decltype(::telnet_recv)>("telnet_recv"),
                telnet.Function<decltype(::telnet_send)>("telnet_send"),
                telnet.Function<decltype(::telnet_ttype_send)>("telnet_ttype_send")};
    }
    return loaded;
  }();
  if (!api.Complete()) throw ProgramEnd{2, library::Telnet().Error()};
  return api;
}

// What the server does itself (us) and lets the client do (him).
const telnet_telopt_t kOptions[] = {
    {TELNET_TELOPT_ECHO, TELNET_WILL, TELNET_DONT},    {TELNET_TELOPT_SGA, TELNET_WILL, TELNET_DO},
    {TELNET_TELOPT_BINARY, TELNET_WILL, TELNET_DO},    {TELNET_TELOPT_NAWS, TELNET_WONT, TELNET_DO},
    {TELNET_TELOPT_TTYPE, TELNET_WONT, TELNET_DO},     {-1, 0, 0},
};

// A terminal type is a short name; anything longer is cut.
constexpr std::size_t kLongestType = 40;

}  // namespace

Telnet::Telnet() {
  telnet_ = Loaded().init(kOptions, &Telnet::Event, 0, this);
  if (telnet_ == nullptr) throw ProgramEnd{2, "libtelnet could not start"};
}

Telnet::~Telnet() { Loaded().free(telnet_); }

void Telnet::Open(std::string& out) {
  out_ = &out;
  Loaded().negotiate(telnet_, TELNET_WILL, TELNET_TELOPT_ECHO);
  Loaded().negotiate(telnet_, TELNET_WILL, TELNET_TELOPT_SGA);
  Loaded().negotiate(telnet_, TELNET_WILL, TELNET_TELOPT_BINARY);
  Loaded().negotiate(telnet_, TELNET_DO, TELNET_TELOPT_BINARY);
  Loaded().negotiate(telnet_, TELNET_DO, TELNET_TELOPT_NAWS);
  Loaded().negotiate(telnet_, TELNET_DO, TELNET_TELOPT_TTYPE);
  out_ = nullptr;
}

void Telnet::Receive(std::string_view raw, std::string& data, std::string& out) {
  data_ = &data;
  out_ = &out;
  Loaded().recv(telnet_, raw.data(), raw.size());
  data_ = nullptr;
  out_ = nullptr;
}

void Telnet::Send(std::string_view data, std::string& out) {
  out_ = &out;
  Loaded().send(telnet_, data.data(), data.size());
  out_ = nullptr;
}

void Telnet::Event(telnet_t*, telnet_event_t* event, void* self) { static_cast<Telnet*>(self)->Take(*event); }

void Telnet::Take(telnet_event_t& event) {
  switch (event.type) {
    case TELNET_EV_DATA:
      if (!dropping_ && data_ != nullptr) data_->append(event.data.buffer, event.data.size);
      break;
    case TELNET_EV_SEND:
      if (out_ != nullptr) out_->append(event.data.buffer, event.data.size);
      break;
    case TELNET_EV_WARNING:
    case TELNET_EV_ERROR:
      // libtelnet gives up on a subnegotiation its buffer cannot hold and
      // reads the rest of it as data: that rest is dropped up to its IAC SE.
      // libtelnet 0.21 leaves the error code of its warning unset (reading it
      // would read garbage): its message tells.
      if (event.error.msg != nullptr && std::strstr(event.error.msg, "buffer size limit") != nullptr) {
        dropping_ = true;
      }
      break;
    case TELNET_EV_IAC:
      if (event.iac.cmd == TELNET_SE) dropping_ = false;
      break;
    case TELNET_EV_WILL:
      if (event.neg.telopt == TELNET_TELOPT_TTYPE) Loaded().ttype_send(telnet_);
      break;
    case TELNET_EV_TTYPE:
      if (event.ttype.cmd == TELNET_TTYPE_IS && event.ttype.name != nullptr) {
        terminalType_ = std::string(event.ttype.name).substr(0, kLongestType);
      }
      break;
    case TELNET_EV_SUBNEGOTIATION:
      if (event.sub.telopt == TELNET_TELOPT_NAWS && event.sub.size == 4) {
        const auto* b = reinterpret_cast<const unsigned char*>(event.sub.buffer);
        columns_ = b[0] << 8 | b[1];
        rows_ = b[2] << 8 | b[3];
      }
      break;
    default:  // the other commands and options change nothing here
      break;
  }
}

}  // namespace pc::door
