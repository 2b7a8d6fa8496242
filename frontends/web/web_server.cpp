/*
 * Serves the page over HTTP and gives each browser tab a KORA process of its own, working in its
 * own copy of the data folder. A Connection answers requests until one asks for a WebSocket, whose
 * stream then moves into a Session; the Session passes keys from page to process and screens back,
 * while Server keeps the running sessions by name for the file requests. Objects live as long as a
 * pending handler or the session map holds them. One thread runs the handlers, so shared state
 * needs no locks, but a handler that blocks holds up every session.
 */
#include "frontends/web/web_server.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

// clang-format off
// Before asio, whose awaitable.hpp uses std::exchange without including it.
#include <utility>
// clang-format on

#include <algorithm>
#include <boost/asio.hpp>
#include <boost/beast.hpp>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <deque>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <random>

#include "frontends/web/page_files.h"
#include "frontends/web/session_folder.h"
#include "frontends/web/web_protocol.h"
#include "platform/cp437.h"
#include "platform/graphics_screen.h"

namespace kora::web {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace fs = std::filesystem;
using tcp = asio::ip::tcp;
using Request = http::request<http::string_body>;
using Response = http::response<http::string_body>;

bool loopbackAddress(const std::string& address) {
  boost::system::error_code ec;
  const auto a = asio::ip::make_address(address, ec);
  return !ec && a.is_loopback();
}

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// GCC announces its sanitizers by macros, Clang through __has_feature. The feature test has an #if
// of its own because a preprocessor without __has_feature could not parse the call. The constant
// decides whether child processes get a bound on their address space.
constexpr bool SanitizedBuild = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool SanitizedBuild = true;
#else
constexpr bool SanitizedBuild = false;
#endif
#else
constexpr bool SanitizedBuild = false;
#endif

// A name no other session has and nobody can guess: 128 random bits.
std::string newSessionName() {
  // Four draws of 32 bits give 8 hex digits each, 32 in all. The name serves both as the key in
  // the addresses of the session's files and as the end of its folder's name, so it must stay
  // within characters that suit both.
  std::random_device device;
  std::string name;
  static const char hex[] = "0123456789abcdef";
  for (int i = 0; i < 4; ++i) {
    std::uint32_t v = device();
    for (int k = 0; k < 8; ++k, v >>= 4) {
      name += hex[v & 15];
    }
  }
  return name;
}

// Compares without stopping at the first difference, so the time taken
// tells nothing of the secret.
bool sameSecret(std::string_view a, std::string_view b) {
  // A difference in length marks the result at once, yet the loop still runs over all of a, taking
  // 0 for the places b lacks.
  unsigned diff = a.size() == b.size() ? 0u : 1u;
  for (std::size_t i = 0; i < a.size(); ++i) {
    diff |= static_cast<unsigned>(a[i] ^ (i < b.size() ? b[i] : 0));
  }
  return diff == 0;
}

// The value of a query parameter, or nothing.
std::optional<std::string> queryValue(std::string_view query, std::string_view key) {
  // The first pair with the key wins: for "x=1&token=ab&token=cd" the token is "ab". A key without
  // "=" gives an empty text, not nothing. Values come back as they stand in the address, without
  // percent-decoding.
  while (!query.empty()) {
    const auto amp = query.find('&');
    const std::string_view pair = query.substr(0, amp);
    const auto eq = pair.find('=');
    if (pair.substr(0, eq) == key) {
      return std::string(eq == std::string_view::npos ? "" : pair.substr(eq + 1));
    }
    if (amp == std::string_view::npos) {
      break;
    }
    query.remove_prefix(amp + 1);
  }
  return std::nullopt;
}

// The path's parts after the leading "/".
std::vector<std::string> pathParts(std::string_view path) {
  // There is at least one part, even for an empty path, so callers may use parts[0] unchecked.
  // "/files/S" gives "files" and "S", "/" gives one empty part, and a trailing "/" adds an empty
  // part at the end, so "/files/S/" has three.
  std::vector<std::string> parts;
  std::string part;
  for (char c : path.substr(path.empty() ? 0 : 1)) {
    if (c == '/') {
      parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  parts.push_back(part);
  return parts;
}

// The code page and palettes as the page's script takes them, made from
// the program's own tables so that the page shows what the trace prints.
std::string tablesScript() {
  std::string out = "const KORA_CP437 = [";
  for (int code = 0; code < 256; ++code) {
    out += std::to_string(
        static_cast<std::uint32_t>(cp437ToUnicode(static_cast<std::uint8_t>(code))));
    out += code < 255 ? "," : "];\n";
  }
  out += "const KORA_GRAPHICS_PALETTE = [";
  for (const Rgb& c : GraphicsPalette) {
    out += "[" + std::to_string(c.r) + "," + std::to_string(c.g) + "," +
           std::to_string(c.b) + "],";
  }
  out += "];\n";
  return out;
}

// The endings are compared with regard to case. A name with no known ending becomes plain binary
// data, which a browser offers to save rather than shows; the nosniff header set in response keeps
// it from deciding otherwise by the content.
const char* contentType(std::string_view name) {
  if (name.ends_with(".html")) return "text/html; charset=utf-8";
  if (name.ends_with(".css")) return "text/css; charset=utf-8";
  if (name.ends_with(".js")) return "text/javascript; charset=utf-8";
  if (name.ends_with(".png") || name.ends_with(".PNG")) return "image/png";
  if (name.ends_with(".json")) return "application/json";
  if (name.ends_with(".zip")) return "application/zip";
  return "application/octet-stream";
}

// Used for every answer over plain HTTP, so that the headers are the same everywhere. Of the
// request only the version and the keep-alive wish are read, which lets callers pass a made-up
// Request when the real one is gone. prepare_payload derives the length header from the body and
// so must come after the body is set.
Response response(const Request& req, http::status status, std::string body,
                  std::string_view type) {
  Response res{status, req.version()};
  res.set(http::field::server, "KORA");
  res.set(http::field::content_type, std::string(type));
  res.set(http::field::cache_control, "no-store");
  res.set("X-Content-Type-Options", "nosniff");
  res.set("Content-Security-Policy",
          "default-src 'self'; img-src 'self' data: blob:; style-src 'self'; "
          "script-src 'self'; connect-src 'self'");
  res.keep_alive(req.keep_alive());
  res.body() = std::move(body);
  res.prepare_payload();
  return res;
}

// Title and text go into the HTML as they are, without escaping, so callers pass fixed wording and
// numbers, not text taken from a request.
Response textPage(const Request& req, http::status status, const std::string& title,
                  const std::string& text) {
  return response(req, status,
                  "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + title +
                      "</title><link rel=\"stylesheet\" href=\"/kora.css\"></head>"
                      "<body class=\"notice\"><h1>" +
                      title + "</h1><p>" + text + "</p></body></html>",
                  "text/html; charset=utf-8");
}

class Server;

// Keys waiting for a session's KORA, and messages waiting for its page,
// beyond which no more are taken: a page that does not read stops the
// reading from its KORA, which then waits.
constexpr std::size_t MaxKeysAhead = 256;
constexpr std::size_t MaxMessagesAhead = 64;

// One browser tab: its WebSocket, its KORA process and its folder.
class Session : public std::enable_shared_from_this<Session> {
 public:
  // The process's socket and the idle timer take the executor of the WebSocket, so all handlers of
  // a session run on the connection's strand. They read it from ws_, not from the parameter that
  // was moved away, which requires ws_ to be declared before them.
  Session(Server& server, websocket::stream<beast::tcp_stream> ws, std::string name)
      : server_(server),
        ws_(std::move(ws)),
        child_(ws_.get_executor()),
        idle_(ws_.get_executor()),
        name_(std::move(name)) {}

  const std::string& name() const { return name_; }
  const fs::path& folder() const { return folder_; }
  // Counts the uploads that were saved; a refused or failed one leaves it unchanged.
  int uploads = 0;
  pid_t importing = -1;  // a `kora import` run in the folder

  void start(const Request& req);
  void end(const std::string& reason);

 private:
  bool launch();
  void sendToPage(std::string message);
  void writePage();
  void sendToChild(std::string bytes);
  void writeChild();
  void readPage();
  void readChild();
  void childEnded();
  void touch();

  Server& server_;
  websocket::stream<beast::tcp_stream> ws_;
  asio::local::stream_protocol::socket child_;
  asio::steady_timer idle_;
  std::string name_;
  fs::path folder_;
  // Above 0 while the process is there to be stopped and reaped, otherwise -1. childEnded and end
  // both reset it, so the process is waited for once, and sendToChild takes no keys without it.
  pid_t pid_ = -1;
  bool ended_ = false;
  // Set when the last message is queued: sendToPage takes nothing after it, and writePage closes
  // the WebSocket once the queue is empty.
  bool closing_ = false;
  bool pageOpen_ = false;
  bool childWaits_ = false;  // reading from KORA stopped until the page catches up
  // The front message is the one being written and stays in place until its write has ended,
  // because the write refers to its bytes. Adding at the back of a deque does not move it.
  std::deque<std::string> toPage_;
  std::deque<std::string> toChild_;
  beast::flat_buffer pageBuffer_;
  std::array<char, 65536> childBuffer_{};
  FrameReader frames_;
};

class Server {
 public:
  Server(asio::io_context& io, const ServeOptions& options)
      : io_(io), options_(options), acceptor_(io), tables_(tablesScript()) {}

  bool listen(std::string& error);
  unsigned short port() const { return acceptor_.local_endpoint().port(); }
  void accept();
  void stop();

  const ServeOptions& options() const { return options_; }
  // A session whose KORA has ended still counts, since its folder stays for downloads; the place
  // is free again when end calls forget.
  bool full() const { return static_cast<int>(sessions_.size()) >= options_.sessions; }
  void add(const std::shared_ptr<Session>& s) { sessions_[s->name()] = s; }
  void forget(const std::string& name) { sessions_.erase(name); }
  std::shared_ptr<Session> find(const std::string& name) const {
    auto it = sessions_.find(name);
    return it == sessions_.end() ? nullptr : it->second;
  }
  bool allowed(const Request& req) const;
  Response handle(Request& req);
  // POST /import/S/FILE/STEM: `kora import FILE A:STEM` in the session's
  // folder; `done` gets the answer when it has ended.
  void startImport(const Request& req, std::function<void(Response)> done);

 private:
  Response sessionFiles(Request& req, const std::vector<std::string>& parts);

  asio::io_context& io_;
  ServeOptions options_;
  tcp::acceptor acceptor_;
  std::string tables_;
  std::map<std::string, std::shared_ptr<Session>> sessions_;
};

// One HTTP connection: requests in turn, until it closes or becomes a
// session's WebSocket.
class Connection : public std::enable_shared_from_this<Connection> {
 public:
  Connection(Server& server, tcp::socket socket)
      : server_(server), stream_(std::move(socket)) {}

  // A parser takes in one message only, so each request gets a new one, while buffer_ stays
  // because it may already hold the start of the next request. The time limit also ends a
  // kept-alive connection on which nothing more arrives.
  void read() {
    parser_.emplace();
    parser_->body_limit(MaxUploadBytes);
    stream_.expires_after(std::chrono::seconds(60));
    http::async_read(stream_, buffer_, *parser_,
                     [self = shared_from_this()](beast::error_code ec, std::size_t) {
                       self->onRead(ec);
                     });
  }

 private:
  void onRead(beast::error_code ec) {
    // The parser has no whole request to release here, so an empty one of version 1.1 gives the
    // answer its form. The connection is not kept, because the rest of the body is still unread
    // and would be taken for the next request.
    if (ec == http::error::body_limit) {
      Request req;
      req.version(11);
      respond(textPage(req, http::status::payload_too_large, "Too large",
                       "A file may hold at most 32 MiB."),
              false);
      return;
    }
    // Returning without starting another operation drops the last reference to the connection,
    // which closes the socket.
    if (ec) {
      return;
    }
    Request req = parser_->release();
    if (websocket::is_upgrade(req)) {
      upgrade(std::move(req));
      return;
    }
    // An import has to wait for a process, so its answer comes through a callback; the other
    // requests are answered at once. The keep-alive wish is saved beforehand because req is gone
    // when the callback runs. The callback's reference keeps the connection alive meanwhile.
    if (req.method() == http::verb::post && req.target().starts_with("/import/")) {
      const bool keepAlive = req.keep_alive();
      server_.startImport(req, [self = shared_from_this(), keepAlive](Response res) {
        self->respond(std::move(res), keepAlive);
      });
      return;
    }
    respond(server_.handle(req), req.keep_alive());
  }

  void upgrade(Request req) {
    if (req.target().substr(0, req.target().find('?')) != "/session" ||
        !server_.allowed(req)) {
      respond(textPage(req, http::status::forbidden, "Forbidden", "No such address."),
              false);
      return;
    }
    // The WebSocket stream has timeouts of its own, set in Session::start, and the limit left over
    // from read would cut the session off. After the move below, this connection has no stream any
    // more and must start nothing on it.
    stream_.expires_never();
    auto session = std::make_shared<Session>(
        server_, websocket::stream<beast::tcp_stream>(std::move(stream_)),
        newSessionName());
    session->start(req);
  }

  void respond(Response res, bool keepAlive) {
    // async_write only refers to the response, so the shared pointer held by the handler keeps it
    // until the last byte is out.
    auto shared = std::make_shared<Response>(std::move(res));
    http::async_write(stream_, *shared,
                      [self = shared_from_this(), shared, keepAlive](beast::error_code ec,
                                                                     std::size_t) {
                        if (!ec && keepAlive) {
                          self->read();
                        } else {
                          beast::error_code ignored;
                          self->stream_.socket().shutdown(tcp::socket::shutdown_send,
                                                          ignored);
                        }
                      });
  }

  Server& server_;
  beast::tcp_stream stream_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
};

bool Server::listen(std::string& error) {
  boost::system::error_code ec;
  const auto address = asio::ip::make_address(options_.address, ec);
  if (ec) {
    error = "--listen wants ADDRESS:PORT, not the address \"" + options_.address + "\"";
    return false;
  }
  const tcp::endpoint endpoint(address, options_.port);
  acceptor_.open(endpoint.protocol(), ec);
  // Each step runs only if those before it worked, so ec keeps the first failure and the message
  // names its cause.
  if (!ec) acceptor_.set_option(asio::socket_base::reuse_address(true), ec);
  if (!ec) acceptor_.bind(endpoint, ec);
  if (!ec) acceptor_.listen(asio::socket_base::max_listen_connections, ec);
  if (ec) {
    error = "cannot listen on " + options_.address + ":" + std::to_string(options_.port) +
            ": " + ec.message();
    return false;
  }
  // The sessions' KORA processes must not hold the listening socket.
  ::fcntl(acceptor_.native_handle(), F_SETFD, FD_CLOEXEC);
  return true;
}

void Server::accept() {
  // Each accepted connection starts the next accept, and so does a failed one, so one bad
  // connection does not end the serving. Closing the acceptor in stop gives operation_aborted,
  // which ends the chain. The bare this holds because serve keeps the Server until io.run has
  // returned.
  acceptor_.async_accept(asio::make_strand(io_),
                         [this](beast::error_code ec, tcp::socket s) {
                           if (ec == asio::error::operation_aborted) {
                             return;
                           }
                           if (!ec) {
                             ::fcntl(s.native_handle(), F_SETFD, FD_CLOEXEC);
                             // A screen's messages go out at once, not held back for more
                             // to come.
                             boost::system::error_code ignored;
                             s.set_option(tcp::no_delay(true), ignored);
                             std::make_shared<Connection>(*this, std::move(s))->read();
                           }
                           accept();
                         });
}

void Server::stop() {
  boost::system::error_code ignored;
  acceptor_.close(ignored);
  // end removes its session from sessions_ through forget, which would invalidate the iterator of
  // a loop over the map itself; hence the copy.
  auto sessions = sessions_;
  for (auto& [name, session] : sessions) {
    session->end("The server has stopped.");
  }
}

bool Server::allowed(const Request& req) const {
  // With an empty token in the options no secret is asked for. Otherwise the request needs a token
  // parameter equal to it.
  if (!options_.token.empty()) {
    const std::string_view target(req.target().data(), req.target().size());
    const auto q = target.find('?');
    const auto token = q == std::string_view::npos
                           ? std::nullopt
                           : queryValue(target.substr(q + 1), "token");
    if (!token || !sameSecret(*token, options_.token)) {
      return false;
    }
  }
  // Another site open in the same browser may not start or drive sessions.
  const auto origin = req.find(http::field::origin);
  if (origin != req.end() && req.find(http::field::host) != req.end()) {
    const std::string host(req[http::field::host]);
    if (origin->value() != "http://" + host && origin->value() != "https://" + host) {
      return false;
    }
  }
  return true;
}

Response Server::handle(Request& req) {
  const std::string_view target(req.target().data(), req.target().size());
  const std::string path(target.substr(0, target.find('?')));
  const std::vector<std::string> parts = pathParts(path);
  // The page's script and style hold nothing of a session: no secret needed.
  if (req.method() == http::verb::get && path == "/tables.js") {
    return response(req, http::status::ok, tables_, contentType(path));
  }
  // index.html is left out here so that it falls through to the checks of the secret and of free
  // places below.
  if (req.method() == http::verb::get && parts.size() == 1 && parts[0] != "index.html") {
    for (const PageFile& f : pageFiles()) {
      if (f.name == parts[0]) {
        return response(req, http::status::ok, std::string(f.bytes), contentType(f.name));
      }
    }
  }
  if (req.method() == http::verb::get && path == "/favicon.ico") {
    return response(req, http::status::no_content, "", "image/png");
  }
  if (!allowed(req)) {
    return textPage(req, http::status::forbidden, "Forbidden",
                    "This KORA wants its secret in the address (?token=...).");
  }
  if (req.method() == http::verb::get && (path == "/" || path == "/index.html")) {
    // Only an early word to the visitor, as loading the page takes no place. The count that
    // decides is made in Session::start.
    if (full()) {
      return textPage(req, http::status::service_unavailable, "KORA is full",
                      "All " + std::to_string(options_.sessions) +
                          " sessions are in use. Try again when someone has finished.");
    }
    for (const PageFile& f : pageFiles()) {
      if (f.name == "index.html") {
        return response(req, http::status::ok, std::string(f.bytes), contentType(f.name));
      }
    }
  }
  if (parts.size() >= 2) {
    return sessionFiles(req, parts);
  }
  return textPage(req, http::status::not_found, "Not found", "No such page.");
}

// /files/S (the list), /file/S/NAME (one file), /zip/S (the whole folder),
// POST /upload/S/NAME (a new file): S is the session's secret name.
Response Server::sessionFiles(Request& req, const std::vector<std::string>& parts) {
  // A session is in the map from its start until end, so its files can still be fetched after its
  // KORA has ended, but not after the tab has closed.
  const auto session = find(parts[1]);
  if (!session) {
    return textPage(req, http::status::not_found, "Not found",
                    "This session has ended; its folder is gone.");
  }
  const fs::path& folder = session->folder();
  const std::string& what = parts[0];
  if (req.method() == http::verb::get && what == "files" && parts.size() == 2) {
    return response(req, http::status::ok, filesJson(folderFiles(folder)),
                    "application/json");
  }
  if (req.method() == http::verb::get && what == "zip" && parts.size() == 2) {
    auto zip = zipFolder(folder);
    if (!zip) {
      return textPage(req, http::status::internal_server_error, "Not made",
                      "The folder could not be read.");
    }
    auto res = response(req, http::status::ok, std::move(*zip), "application/zip");
    res.set(http::field::content_disposition, "attachment; filename=\"kora-folder.zip\"");
    return res;
  }
  // Tested before the name is joined to the folder, because joining an absolute path, or one with
  // "..", would lead out of the folder.
  if (parts.size() != 3 || !plainFileName(parts[2])) {
    return textPage(
        req, http::status::bad_request, "Refused",
        "A file is named by a plain name of letters, digits, \"_\", \"-\" and \".\", "
        "directly in the session's folder.");
  }
  std::error_code ec;
  // uploadName settles the name a new file gets, which need not be the one asked for; the checks,
  // the size count and the rename below all go by that result.
  const std::string name = what == "upload" ? uploadName(folder, parts[2]) : parts[2];
  const fs::path file = folder / name;
  if (req.method() == http::verb::get && what == "file") {
    // symlink_status looks at the entry itself, so a link is not followed and counts as no file. A
    // failed look-up gives no regular file either and ends in the same answer.
    if (!fs::is_regular_file(fs::symlink_status(file, ec))) {
      return textPage(req, http::status::not_found, "Not found", "No such file.");
    }
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)),
                      std::istreambuf_iterator<char>());
    auto res = response(req, http::status::ok, std::move(bytes), contentType(name));
    res.set(http::field::content_disposition, "attachment; filename=\"" + name + "\"");
    return res;
  }
  if (req.method() == http::verb::post && what == "upload") {
    if (session->uploads >= MaxUploads) {
      return textPage(
          req, http::status::forbidden, "Refused",
          "A session takes at most " + std::to_string(MaxUploads) + " files.");
    }
    const auto status = fs::symlink_status(file, ec);
    if (fs::exists(status) && !fs::is_regular_file(status)) {
      return textPage(req, http::status::conflict, "Refused", "That name is taken.");
    }
    // A file of the same name is about to be replaced and so is not counted. With 250 MiB held, 10
    // of them in the old copy, a new copy of 15 MiB makes 255 and still fits the 256.
    std::uintmax_t held = 0;
    for (const FolderFile& f : folderFiles(folder)) {
      held += f.name == name ? 0 : f.size;
    }
    if (held + req.body().size() > MaxFolderBytes) {
      return textPage(req, http::status::payload_too_large, "Refused",
                      "A session's folder holds at most 256 MiB.");
    }
    // Written under a temporary name and renamed, as the program's own files.
    const fs::path temporary = folder / (".upload-" + name);
    {
      std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
      out.write(req.body().data(), static_cast<std::streamsize>(req.body().size()));
      if (!out) {
        fs::remove(temporary, ec);
        return textPage(req, http::status::insufficient_storage, "Not saved",
                        "The file could not be written.");
      }
    }
    // The rename replaces an older file of that name in one step, so a KORA that opens it
    // meanwhile finds either the old or the new content, not a part.
    fs::rename(temporary, file, ec);
    if (ec) {
      fs::remove(temporary, ec);
      return textPage(req, http::status::insufficient_storage, "Not saved",
                      "The file could not be written.");
    }
    ++session->uploads;
    return response(req, http::status::ok, filesJson(folderFiles(folder)),
                    "application/json");
  }
  return textPage(req, http::status::not_found, "Not found", "No such page.");
}

namespace {

// A boundary layer the page may have turned into a map: GeoJSON (or
// TopoJSON), a Shapefile or a GeoPackage, told by the file's first bytes.
// The boundary library opens a file by what it holds, whatever its name,
// and some formats it reads name other files (anywhere) or addresses; those
// never reach it from here.
bool importableLayer(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::string head(100, '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  // Cut down to what was really read: a short file is judged by its few bytes, and one that could
  // not be opened gives an empty head, which matches nothing below.
  head.resize(static_cast<std::size_t>(in.gcount()));
  const auto first = head.find_first_not_of(" \t\r\n");
  // The byte order mark needs a test of its own since it is not among the blanks skipped above; it
  // counts only directly before the brace.
  if (head.starts_with("\xef\xbb\xbf{") ||
      (first != std::string::npos && head[first] == '{')) {
    return true;  // JSON: GeoJSON, TopoJSON
  }
  // The length is given because the text starts with zero bytes, at which a plain C string would
  // end.
  if (head.size() >= 4 && head.substr(0, 4) == std::string("\0\0\x27\x0a", 4)) {
    return true;  // a Shapefile's main file
  }
  // A GeoPackage: an SQLite database whose application id is "GPKG".
  return head.size() >= 72 && head.starts_with(std::string("SQLite format 3\0", 16)) &&
         head.substr(68, 4) == "GPKG";
}

// The stem is put behind "A:" as an argument of the import, so colons, dots and slashes must not
// get in. The cast is needed because isalnum is undefined for negative values, which a char above
// 0x7F may be.
bool mapStem(std::string_view stem) {
  return !stem.empty() && stem.size() <= 8 &&
         std::all_of(stem.begin(), stem.end(), [](char c) {
           return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
         });
}

// One `kora import` run: its output read to the end, then its status.
struct ImportRun : std::enable_shared_from_this<ImportRun> {
  ImportRun(asio::any_io_executor ex, int fd) : pipe(ex, fd) {}
  asio::posix::stream_descriptor pipe;
  std::array<char, 4096> buffer{};
  std::string output;
  // Gets the exit status (-1: stopped) and the output.
  std::function<void(int, const std::string&)> ended;
  pid_t pid = -1;
  // Weak, so that a run still reading does not keep an ended session alive.
  std::weak_ptr<Session> session;
  void read() {
    pipe.async_read_some(asio::buffer(buffer), [self = shared_from_this()](
                                                   beast::error_code ec, std::size_t n) {
      if (!ec) {
        // Reading goes on after the output has reached its limit, because a full pipe would block
        // the import and it would never end. Only the keeping stops: the size is tested before a
        // piece is added, so at most 65535 + 4096 bytes are held.
        if (self->output.size() < (64u << 10)) {
          self->output.append(self->buffer.data(), n);
        }
        self->read();
        return;
      }
      // A session that ended has stopped and reaped the run already.
      int code = -1;
      const auto s = self->session.lock();
      // end sets importing to -1 after it has reaped the process, and a later run has another pid.
      // Without this test, waitpid could be asked about a process that is no longer this run's.
      if (s && s->importing == self->pid) {
        int status = 0;
        if (::waitpid(self->pid, &status, 0) == self->pid && WIFEXITED(status)) {
          code = WEXITSTATUS(status);
        }
        s->importing = -1;
      }
      self->ended(code, self->output);
    });
  }
};

}  // namespace

// Calls done exactly once on each path: at once when the request is refused or the start fails,
// otherwise from the run's handler when the output has ended. Only names and files that passed the
// checks below become arguments of the import.
void Server::startImport(const Request& req, std::function<void(Response)> done) {
  if (!allowed(req)) {
    done(textPage(req, http::status::forbidden, "Forbidden", "No such address."));
    return;
  }
  const std::string_view target(req.target().data(), req.target().size());
  const auto parts = pathParts(target.substr(0, target.find('?')));
  // The four parts are "import", the session's name, the file and the stem.
  const auto session = parts.size() == 4 ? find(parts[1]) : nullptr;
  if (!session) {
    done(textPage(req, http::status::not_found, "Not found", "No such session."));
    return;
  }
  const fs::path folder = session->folder();
  std::error_code ec;
  if (!plainFileName(parts[2]) ||
      !fs::is_regular_file(fs::symlink_status(folder / parts[2], ec))) {
    done(response(req, http::status::bad_request, "No such file in the session's folder.",
                  "text/plain; charset=utf-8"));
    return;
  }
  if (!mapStem(parts[3])) {
    done(response(req, http::status::bad_request,
                  "A map's name is 1 to 8 letters, digits, \"_\" or \"-\".",
                  "text/plain; charset=utf-8"));
    return;
  }
  if (!importableLayer(folder / parts[2])) {
    done(response(
        req, http::status::bad_request,
        "Maps are made here from GeoJSON, Shapefiles (the .shp with its .dbf and "
        ".shx) and GeoPackages.",
        "text/plain; charset=utf-8"));
    return;
  }
  // One import at a time for each session, as importing has room for one pid and end must be able
  // to stop whatever runs in the folder.
  if (session->importing > 0) {
    done(response(req, http::status::conflict, "A map is being made already.",
                  "text/plain; charset=utf-8"));
    return;
  }
  int fds[2];
  // Close-on-exec keeps the write end out of processes started for other sessions. One of them
  // holding it open would keep the end of the output from ever being seen here.
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    done(response(req, http::status::internal_server_error, "Not started.",
                  "text/plain; charset=utf-8"));
    return;
  }
  std::vector<std::string> args{
      options_.program.string(), "import",  parts[2],
      "A:" + parts[3],           "--drive", "A=" + folder.string()};
  // argv points into the strings of args, so args must not be changed from here until the exec.
  std::vector<char*> argv;
  for (auto& a : args) {
    argv.push_back(a.data());
  }
  argv.push_back(nullptr);
  const std::string dir = folder.string();
  const ServeOptions& o = options_;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The import reads nothing, and both its output and its errors go into the pipe, so the page
    // gets the messages in the order they were written. Everything from descriptor 3 up is closed,
    // the sockets of other sessions among them.
    const int devnull = ::open("/dev/null", O_RDONLY);
    ::dup2(devnull, 0);
    ::dup2(fds[1], 1);
    ::dup2(fds[1], 2);
    ::close_range(3, ~0u, 0);
    if (::chdir(dir.c_str()) != 0) {
      ::_exit(127);
    }
    // The same value as soft and hard limit keeps the process from raising it again. Megabytes
    // become bytes by the shift: 512 << 20 is 536870912.
    auto bound = [](int resource, rlim_t value) {
      const rlimit limit{value, value};
      ::setrlimit(resource, &limit);
    };
    if (!SanitizedBuild && o.memoryMegabytes > 0) {
      bound(RLIMIT_AS, static_cast<rlim_t>(o.memoryMegabytes) << 20);
    }
    bound(RLIMIT_CPU, 60);
    if (o.fileMegabytes > 0) {
      bound(RLIMIT_FSIZE, static_cast<rlim_t>(o.fileMegabytes) << 20);
    }
    bound(RLIMIT_CORE, 0);
    ::signal(SIGPIPE, SIG_DFL);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(fds[1]);
  // The write end has been closed on this side just above; otherwise the pipe would stay open
  // after the import has ended and the read would never report it.
  if (pid < 0) {
    ::close(fds[0]);
    done(response(req, http::status::internal_server_error, "Not started.",
                  "text/plain; charset=utf-8"));
    return;
  }
  // Noted before the first read, so that a session ending from now on stops the import before it
  // removes the folder.
  session->importing = pid;
  auto run = std::make_shared<ImportRun>(io_.get_executor(), fds[0]);
  run->pid = pid;
  run->session = session;
  const unsigned version = req.version();
  const bool keepAlive = req.keep_alive();
  run->ended = [done, version, keepAlive](int status, const std::string& output) {
    // The request is gone by the time the import ends, so an empty one carries the two values
    // response needs. Status 0 gives 200; any other, also 127 when the program could not be run
    // and -1 when it was stopped, gives 422 with the output as the explanation.
    Request shape;
    shape.version(version);
    shape.keep_alive(keepAlive);
    done(response(shape,
                  status == 0 ? http::status::ok : http::status::unprocessable_entity,
                  output, "text/plain; charset=utf-8"));
  };
  run->read();
}

// --- Session -----------------------------------------------------------

void Session::start(const Request& req) {
  ws_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
  websocket::permessage_deflate deflate;
  deflate.server_enable = true;
  ws_.set_option(deflate);
  // The page sends only keys, a few bytes each. A longer message fails the read in readPage and so
  // ends the session.
  ws_.read_message_max(1024);
  ws_.async_accept(req, [self = shared_from_this()](beast::error_code ec) {
    if (ec) {
      return;
    }
    // Must come before the first sendToPage, which drops messages while the page is not open.
    self->pageOpen_ = true;
    self->ws_.binary(true);
    // Counted once the socket is open, so two tabs opening at once cannot
    // both take the last place.
    if (self->server_.full()) {
      self->sendToPage(std::string(1, static_cast<char>(Message::Ended)) +
                       "KORA is full");
      // Set only after the message is queued, since sendToPage would refuse it otherwise. ended_
      // makes a later end do nothing, as this session never got a folder, a process or a place in
      // the map.
      self->closing_ = true;
      self->ended_ = true;
      return;
    }
    if (!self->launch()) {
      self->sendToPage(std::string(1, static_cast<char>(Message::Ended)) +
                       "KORA could not be started.");
      self->closing_ = true;
      self->ended_ = true;
      return;
    }
    self->server_.add(self);
    // Queued before the first read from KORA, so the page knows the session's name before any
    // screen arrives.
    self->sendToPage(std::string(1, static_cast<char>(Message::Hello)) + self->name_);
    self->touch();
    self->readPage();
    self->readChild();
  });
}

// The session's folder and KORA process: a copy of the data folder, and
// the program run in it with every drive mapped into it, its console the
// socket, bounded in memory, processor time and file size.
bool Session::launch() {
  const ServeOptions& o = server_.options();
  folder_ = o.workDirectory / ("kora-session-" + name_);
  std::error_code ec;
  // create_directory gives false for a folder that exists already, so a session never moves into
  // one that is in use. After a failed copy the folder is removed and folder_ emptied, which tells
  // end that there is none to delete.
  if (!fs::create_directory(folder_, ec) || !copyFolder(o.data, folder_)) {
    fs::remove_all(folder_, ec);
    folder_.clear();
    return false;
  }
  fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::replace, ec);
  int fds[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) {
    return false;
  }
  // The 3 is the descriptor on which the child puts its end of the socket pair below; the two must
  // agree.
  std::vector<std::string> args{o.program.string(), WebConsoleOption, "3"};
  // All 26 letters lead to the session's one folder, so whichever drive the program names, its
  // files end up there.
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    args.push_back("--drive");
    args.push_back(std::string(1, letter) + "=" + folder_.string());
  }
  if (!o.clock.empty()) {
    args.push_back("--clock");
    args.push_back(o.clock);
  }
  std::vector<char*> argv;
  for (auto& a : args) {
    argv.push_back(a.data());
  }
  argv.push_back(nullptr);
  const std::string dir = folder_.string();
  // Taken before the fork so the child can compare. Had the server died before the prctl call, no
  // death signal would come any more, and a changed parent is the only sign of it.
  const pid_t server = ::getpid();
  const pid_t pid = ::fork();
  if (pid < 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    return false;
  }
  if (pid == 0) {
    // The session's process: only async-signal-safe calls until exec. It
    // ends with the server, however the server ends.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != server) {
      ::_exit(127);
    }
    // The console runs over the socket, so standard input and output lead nowhere, while error
    // messages still go where the server's go. After close_range only the descriptors 0 to 3 are
    // left.
    const int devnull = ::open("/dev/null", O_RDWR);
    ::dup2(devnull, 0);
    ::dup2(devnull, 1);
    ::dup2(fds[1], 3);  // dup2 clears close-on-exec on the copy
    ::close_range(4, ~0u, 0);
    if (::chdir(dir.c_str()) != 0) {
      ::_exit(127);
    }
    auto bound = [](int resource, rlim_t value) {
      const rlimit limit{value, value};
      ::setrlimit(resource, &limit);
    };
    // The sanitizers reserve far more address space than they use.
    if (!SanitizedBuild && o.memoryMegabytes > 0) {
      bound(RLIMIT_AS, static_cast<rlim_t>(o.memoryMegabytes) << 20);
    }
    if (o.cpuSeconds > 0) {
      bound(RLIMIT_CPU, static_cast<rlim_t>(o.cpuSeconds));
    }
    if (o.fileMegabytes > 0) {
      bound(RLIMIT_FSIZE, static_cast<rlim_t>(o.fileMegabytes) << 20);
    }
    // Forbids core dumps, which would otherwise land in the session's folder. The next line is
    // needed because an ignored signal stays ignored across exec and serve ignores SIGPIPE.
    bound(RLIMIT_CORE, 0);
    ::signal(SIGPIPE, SIG_DFL);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(fds[1]);
  pid_ = pid;
  // child_ owns the descriptor from here on, and closing child_ closes it.
  child_.assign(asio::local::stream_protocol(), fds[0]);
  return true;
}

void Session::touch() {
  // Setting a new time cancels the wait already pending, whose handler then gets an error and does
  // nothing. So only the wait begun by the last touch can end the session.
  idle_.expires_after(std::chrono::minutes(server_.options().idleMinutes));
  idle_.async_wait([self = shared_from_this()](beast::error_code ec) {
    if (!ec) {
      const int minutes = self->server_.options().idleMinutes;
      self->end("The session has ended: no key was pressed for " +
                std::to_string(minutes) + (minutes == 1 ? " minute." : " minutes."));
    }
  });
}

void Session::sendToPage(std::string message) {
  if (!pageOpen_ || closing_) {
    return;
  }
  toPage_.push_back(std::move(message));
  // A size of 1 means that nothing was being written, so the writing has to be started. With more
  // in the queue, the handler in writePage goes on to the next message, and there is never more
  // than one write under way, as the WebSocket stream demands.
  if (toPage_.size() == 1) {
    writePage();
  }
}

void Session::writePage() {
  ws_.async_write(asio::buffer(toPage_.front()), [self = shared_from_this()](
                                                     beast::error_code ec, std::size_t) {
    if (ec) {
      self->pageOpen_ = false;
      self->end("");
      return;
    }
    self->toPage_.pop_front();
    // Reading from KORA stopped at 64 messages and starts again at 31, not at 63, so it does not
    // switch on and off with each message.
    if (self->childWaits_ && self->toPage_.size() < MaxMessagesAhead / 2) {
      self->childWaits_ = false;
      self->readChild();
    }
    if (!self->toPage_.empty()) {
      self->writePage();
    } else if (self->closing_) {
      self->ws_.async_close(websocket::close_code::normal, [self](beast::error_code) {});
    }
  });
}

void Session::sendToChild(std::string bytes) {
  // Keys typed far ahead of a busy KORA are dropped, as a full keyboard
  // buffer drops them.
  if (pid_ < 0 || toChild_.size() >= MaxKeysAhead) {
    return;
  }
  toChild_.push_back(std::move(bytes));
  // The same scheme as for the page: the front is being written, and its handler starts the next
  // one.
  if (toChild_.size() == 1) {
    writeChild();
  }
}

void Session::writeChild() {
  asio::async_write(child_, asio::buffer(toChild_.front()),
                    [self = shared_from_this()](beast::error_code ec, std::size_t) {
                      if (ec) {
                        self->toChild_.clear();
                        return;  // the read side sees the end of the process
                      }
                      self->toChild_.pop_front();
                      if (!self->toChild_.empty()) {
                        self->writeChild();
                      }
                    });
}

void Session::readPage() {
  ws_.async_read(
      pageBuffer_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
        if (ec) {
          self->pageOpen_ = false;
          self->end("");
          return;
        }
        const std::string message = beast::buffers_to_string(self->pageBuffer_.data());
        self->pageBuffer_.consume(self->pageBuffer_.size());
        // Only a message that is a key restarts the idle time and goes to KORA; anything else is
        // passed over and the reading goes on.
        if (auto key = keyFromPage(message)) {
          self->touch();
          self->sendToChild(frame(Message::Key, *key));
        }
        self->readPage();
      });
}

void Session::readChild() {
  child_.async_read_some(
      asio::buffer(childBuffer_),
      [self = shared_from_this()](beast::error_code ec, std::size_t n) {
        if (ec) {
          self->childEnded();
          return;
        }
        self->frames_.append(std::string_view(self->childBuffer_.data(), n));
        // One read can bring several frames or only part of one, so whole frames are taken until
        // none is left, and a partial one waits in frames_ for the next read.
        while (auto message = self->frames_.next()) {
          self->sendToPage(std::move(*message));
        }
        if (self->frames_.broken()) {
          self->childEnded();
          return;
        }
        // Not reading any more lets the socket's buffer fill up, and KORA then blocks in its own
        // write. The queue can pass the limit by the frames of one read, because the test comes
        // after all of them are queued.
        if (self->toPage_.size() >= MaxMessagesAhead) {
          self->childWaits_ = true;
          return;
        }
        self->readChild();
      });
}

// The process has ended (by its menus, a crash, a bound, or killed from
// outside): the page is told; the folder stays for downloads until the tab
// closes.
void Session::childEnded() {
  // end closes the socket, which makes the pending read fail and lead here; by then the process
  // has been reaped and there is nothing left to do.
  if (pid_ < 0) {
    return;
  }
  // A process that has exited already is not changed by the kill, so the status still tells how it
  // really ended. The wait reaps it, as it would stay a zombie otherwise.
  int status = 0;
  ::kill(pid_, SIGKILL);  // a process that broke the protocol
  ::waitpid(pid_, &status, 0);
  // The session itself goes on: it keeps its folder and its place among the sessions until the tab
  // closes or the idle time runs out.
  pid_ = -1;
  boost::system::error_code ignored;
  child_.close(ignored);
  std::string why = "KORA has ended.";
  if (WIFSIGNALED(status) && WTERMSIG(status) == SIGXCPU) {
    why = "KORA used up its processor time and was stopped.";
  } else if (WIFSIGNALED(status) && WTERMSIG(status) != SIGKILL) {
    why = "KORA stopped (signal " + std::to_string(WTERMSIG(status)) + ").";
  } else if (WIFSIGNALED(status)) {
    why = "KORA was stopped.";
  }
  sendToPage(std::string(1, static_cast<char>(Message::Ended)) + why);
}

// Closes the session from any state, once. The order matters: the processes are stopped and waited
// for first, so none of them can still write into the folder when it is removed. An empty reason,
// used when the page is gone, sends no message.
void Session::end(const std::string& reason) {
  if (ended_) {
    return;
  }
  ended_ = true;
  for (pid_t* p : {&pid_, &importing}) {
    // The test also guards the kill: a pid of -1 would send the signal to every process the server
    // may reach.
    if (*p > 0) {
      ::kill(*p, SIGKILL);
      int status = 0;
      ::waitpid(*p, &status, 0);
      *p = -1;
    }
  }
  boost::system::error_code ignored;
  child_.close(ignored);
  idle_.cancel();
  if (!folder_.empty()) {
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }
  if (pageOpen_ && !reason.empty()) {
    sendToPage(std::string(1, static_cast<char>(Message::Ended)) + reason);
  }
  if (pageOpen_) {
    closing_ = true;
    // With messages still queued, the handler in writePage closes the WebSocket after the last of
    // them, so the reason reaches the page before the close.
    if (toPage_.empty()) {
      ws_.async_close(websocket::close_code::normal,
                      [self = shared_from_this()](beast::error_code) {});
    }
  }
  // Done last, as it drops the map's reference. The session is destroyed when its cancelled
  // handlers have let go of theirs.
  server_.forget(name_);
}

}  // namespace

// Blocks until SIGINT or SIGTERM and then gives 0, or gives 2 at once when the address cannot be
// listened on. The address is announced after listen has worked, so the port in it is the real
// one, also when port 0 let the system choose.
int serve(const ServeOptions& options,
          const std::function<void(const std::string&)>& announce) {
  ::signal(SIGPIPE, SIG_IGN);
  asio::io_context io(1);
  Server server(io, options);
  std::string error;
  if (!server.listen(error)) {
    std::fprintf(stderr, "kora serve: %s\n", error.c_str());
    return 2;
  }
  std::string host = options.address;
  // An IPv6 address holds colons and must stand in brackets before the port: "::1" becomes
  // "[::1]".
  if (host.find(':') != std::string::npos) {
    host = "[" + host + "]";
  }
  announce("http://" + host + ":" + std::to_string(server.port()) + "/" +
           (options.token.empty() ? "" : "?token=" + options.token));
  asio::signal_set signals(io, SIGINT, SIGTERM);
  signals.async_wait([&](beast::error_code, int) {
    // Stopping the sessions comes first, because it kills the processes and removes the folders
    // directly, while after io.stop no further handler is run to do it.
    server.stop();
    io.stop();
  });
  server.accept();
  io.run();
  return 0;
}

}  // namespace kora::web
