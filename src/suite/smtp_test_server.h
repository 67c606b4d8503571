// SmtpTestServer: an SMTP server over TLS on 127.0.0.1 for tests. It makes a self-signed
// certificate for 127.0.0.1 (written to CaFile() for the client to trust), takes one message at
// a time and keeps what it received: the login, the envelope and the message text.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kx {

// The constructor prepares the certificate and the listening socket, then starts one thread that
// serves a single connection at a time: Serve does the TLS handshake and Session answers the SMTP
// commands. A received message goes into messages_ under mutex_, and the test takes copies of the
// list through Messages().
class SmtpTestServer {
 public:
  struct Received {
    std::string authPlain;  // the decoded AUTH PLAIN answer ("\0user\0password")
    std::string mailFrom, rcptTo;
    std::string data;  // the message as sent, dot-stuffing undone
  };

  explicit SmtpTestServer(const std::string& caFile) : caFile_(caFile) {
    ctx_ = SSL_CTX_new(TLS_server_method());
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    // X.509 versions count from zero, so 2 means version 3, which the extensions added below need.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    // The issuer is the subject itself and the certificate's own key signs it, so the client needs
    // only the CA file to verify it.
    X509_set_issuer_name(cert, name);
    X509V3_CTX v3;
    X509V3_set_ctx_nodb(&v3);
    X509V3_set_ctx(&v3, cert, cert, nullptr, nullptr, 0);
    for (const char* ext : {"subjectAltName", "basicConstraints"}) {
      const char* value = std::string(ext) == "subjectAltName" ? "IP:127.0.0.1" : "critical,CA:TRUE";
      if (X509_EXTENSION* e = X509V3_EXT_conf(nullptr, &v3, ext, value)) {
        X509_add_ext(cert, e, -1);
        X509_EXTENSION_free(e);
      }
    }
    // The signature covers the fields and extensions, so it must come after all of them are set.
    X509_sign(cert, key, EVP_sha256());
    SSL_CTX_use_certificate(ctx_, cert);
    SSL_CTX_use_PrivateKey(ctx_, key);
    if (FILE* f = std::fopen(caFile_.c_str(), "w")) {
      PEM_write_X509(f, cert);
      std::fclose(f);
    }
    // The context holds its own references to the certificate and key, so these can go now.
    X509_free(cert);
    EVP_PKEY_free(key);

    listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(listen_, 4);
    socklen_t len = sizeof a;
    ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len);
    // The port was left 0 for bind, so the system picked a free one; getsockname has put it in
    // `a`, in network byte order.
    port_ = ntohs(a.sin_port);
    // Started last, because Serve uses ctx_ and listen_ as soon as it runs.
    thread_ = std::thread([this] { Serve(); });
  }

  ~SmtpTestServer() {
    // Set before the socket is shut down, so the loop also ends after a session in progress. The
    // join must come before ctx_ is freed, since that session may still use it.
    stop_ = true;
    ::shutdown(listen_, SHUT_RDWR);
    ::close(listen_);
    thread_.join();
    SSL_CTX_free(ctx_);
  }

  int Port() const { return port_; }
  const std::string& CaFile() const { return caFile_; }
  std::vector<Received> Messages() {
    std::lock_guard<std::mutex> lock(mutex_);
    return messages_;
  }

 private:
  void Serve() {
    while (!stop_) {
      const int fd = ::accept(listen_, nullptr, nullptr);
      if (fd < 0) return;
      timeval limit{5, 0};  // a client that goes silent ends its session
      ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
      SSL* ssl = SSL_new(ctx_);
      SSL_set_fd(ssl, fd);
      // A client that fails the handshake is dropped without a session, and the next one is
      // accepted.
      if (SSL_accept(ssl) == 1) Session(ssl);
      SSL_shutdown(ssl);
      SSL_free(ssl);
      ::close(fd);
    }
  }

  // Reads up to a line feed and drops a carriage return before it. False on a closed connection,
  // an error or the receive timeout; `line` then holds whatever part had arrived.
  static bool ReadLine(SSL* ssl, std::string* line) {
    line->clear();
    char c;
    while (SSL_read(ssl, &c, 1) == 1) {
      if (c == '\n') {
        if (!line->empty() && line->back() == '\r') line->pop_back();
        return true;
      }
      *line += c;
    }
    return false;
  }

  static void Say(SSL* ssl, const std::string& text) {
    const std::string s = text + "\r\n";
    SSL_write(ssl, s.data(), int(s.size()));
  }

  // Gathers 6 bits per character and emits a byte whenever 8 are there. "AHU=" gives 0, 7, 20:
  // after the second character 12 bits yield byte 0 and leave 4, after the third 10 bits yield 117
  // ('u'). Padding is skipped and leftover bits are dropped.
  static std::string Unbase64(const std::string& in) {
    std::string out;
    uint32_t v = 0;
    int bits = 0;
    for (char c : in) {
      int d = c >= 'A' && c <= 'Z' ? c - 'A' : c >= 'a' && c <= 'z' ? c - 'a' + 26
            : c >= '0' && c <= '9' ? c - '0' + 52 : c == '+' ? 62 : c == '/' ? 63 : -1;
      if (d < 0) continue;
      v = (v << 6) | uint32_t(d);
      bits += 6;
      if (bits >= 8) {
        bits -= 8;
        out += char((v >> bits) & 0xFF);
      }
    }
    return out;
  }

  void Session(SSL* ssl) {
    Received r;
    std::string line;
    Say(ssl, "220 127.0.0.1 test");
    while (ReadLine(ssl, &line)) {
      const std::string verb = line.substr(0, 4);
      if (verb == "EHLO" || verb == "HELO") {
        // The hyphen marks a reply that continues; the last line has a space instead.
        Say(ssl, "250-127.0.0.1");
        Say(ssl, "250 AUTH PLAIN");
      } else if (line.rfind("AUTH PLAIN", 0) == 0) {
        // The answer may follow on the same line, after the 10 letters and a space; otherwise an
        // empty challenge asks for it on the next line.
        std::string answer = line.size() > 11 ? line.substr(11) : std::string();
        if (answer.empty()) {
          Say(ssl, "334 ");
          ReadLine(ssl, &answer);
        }
        r.authPlain = Unbase64(answer);
        Say(ssl, "235 ok");
      } else if (line.rfind("MAIL FROM:", 0) == 0) {
        r.mailFrom = line.substr(10);
        Say(ssl, "250 ok");
      } else if (line.rfind("RCPT TO:", 0) == 0) {
        r.rcptTo = line.substr(8);
        Say(ssl, "250 ok");
      } else if (verb == "DATA") {
        Say(ssl, "354 go");
        while (ReadLine(ssl, &line) && line != ".")
          r.data += (line.rfind("..", 0) == 0 ? line.substr(1) : line) + "\r\n";
        {
          // Stored before the reply goes out, so a client that has read "250 queued" finds the
          // message in Messages().
          std::lock_guard<std::mutex> lock(mutex_);
          messages_.push_back(r);
        }
        Say(ssl, "250 queued");
      } else if (verb == "QUIT") {
        Say(ssl, "221 bye");
        return;
      } else {
        Say(ssl, "250 ok");
      }
    }
  }

  std::string caFile_;
  SSL_CTX* ctx_ = nullptr;
  int listen_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  std::mutex mutex_;
  std::vector<Received> messages_;
};

}  // namespace kx
