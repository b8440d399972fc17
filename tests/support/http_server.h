// A cpp-httplib server on 127.0.0.1 and a free port, running on its own thread for one test.
#pragma once

#include <httplib.h>

#include <chrono>
#include <string>
#include <thread>

namespace testsupport {

class LocalHttpServer {
 public:
  // One request per connection, so stopping never waits out an idle keep-alive connection
  // (5 s each); no Nagle delay, so small answers are not held back for an acknowledgement.
  LocalHttpServer() {
    server_.set_keep_alive_max_count(1);
    server_.set_tcp_nodelay(true);
  }
  ~LocalHttpServer() { Stop(); }
  httplib::Server& server() { return server_; }
  // Binds to a free port and starts serving; returns the base URL ("http://127.0.0.1:PORT").
  std::string Start() {
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running())
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return "http://127.0.0.1:" + std::to_string(port_);
  }
  void Stop() {
    if (thread_.joinable()) {
      server_.stop();
      thread_.join();
    }
  }
  int port() const { return port_; }

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
};

}  // namespace testsupport
