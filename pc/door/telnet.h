// The telnet protocol on the caller's connection, through libtelnet: the
// server's offers (it echoes, it suppresses go-ahead, binary both ways), the
// client's window size and terminal type taken, every IAC sequence taken out
// of what the caller typed and 0xFF doubled in what is sent. A subnegotiation
// longer than libtelnet's buffer is dropped whole, up to its end.
#pragma once

#include <string>
#include <string_view>

struct telnet_t;
union telnet_event_t;

namespace pc::door {

class Telnet {
 public:
  Telnet();
  ~Telnet();
  Telnet(const Telnet&) = delete;
  Telnet& operator=(const Telnet&) = delete;

  // The server's opening offers, into `out`.
  void Open(std::string& out);
  // What the client sent: the caller's bytes appended to `data`, the
  // protocol's answers to `out`.
  void Receive(std::string_view raw, std::string& data, std::string& out);
  // The caller's screen bytes, escaped, appended to `out`.
  void Send(std::string_view data, std::string& out);

  // What the client told: its window (0 until it does) and terminal type.
  int columns() const { return columns_; }
  int rows() const { return rows_; }
  const std::string& terminalType() const { return terminalType_; }

 private:
  static void Event(telnet_t* telnet, telnet_event_t* event, void* self);
  void Take(telnet_event_t& event);

  telnet_t* telnet_ = nullptr;
  std::string* data_ = nullptr;  // where the call under way puts what comes
  std::string* out_ = nullptr;
  bool dropping_ = false;  // inside a subnegotiation too long to keep
  int columns_ = 0, rows_ = 0;
  std::string terminalType_;
};

}  // namespace pc::door
