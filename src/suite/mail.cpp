/*
 * Reads the mail settings, composes a MIME message and delivers it over SMTP with libcurl or
 * through a local mail program's standard input. Both senders get their text from ComposeMail and
 * differ only in transport, and neither falls back to the other by itself. ReadMailSettings also
 * registers the password with the error log, which matters because a failed delivery is logged.
 * Failures come back as false with a message in *error.
 */
#include "mail.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

#include "clock.h"
#include "log_error.h"

// Handed to posix_spawn so that the mail program inherits our environment.
extern char** environ;

namespace kx {
namespace {

std::string ReadWhole(const std::string& path, bool* ok) {
  std::ifstream in(path, std::ios::binary);
  *ok = bool(in);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Each three bytes become four characters of six bits, with "=" in place of missing bytes: "M"
// (0x4D) gives 19 and 16, so "TQ==".
std::string Base64(const std::string& data) {
  static const char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  size_t line = 0;
  for (size_t i = 0; i < data.size(); i += 3) {
    uint32_t v = uint32_t(uint8_t(data[i])) << 16;
    if (i + 1 < data.size()) v |= uint32_t(uint8_t(data[i + 1])) << 8;
    if (i + 2 < data.size()) v |= uint8_t(data[i + 2]);
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += i + 1 < data.size() ? kAlphabet[(v >> 6) & 63] : '=';
    out += i + 2 < data.size() ? kAlphabet[v & 63] : '=';
    // 19 groups of four characters. The count returns to 0 after a full line, so data of exactly
    // 57 bytes does not get a second line end below.
    if (++line == 19) {  // 76 characters a line
      out += "\r\n";
      line = 0;
    }
  }
  if (line) out += "\r\n";
  return out;
}

// A header value on one line: line ends become blanks.
std::string OneLine(std::string s) {
  for (char& c : s)
    if (c == '\r' || c == '\n') c = ' ';
  return s;
}

// Text lines with CR LF ends (the SMTP client doubles a leading ".").
std::string CrLf(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // Dropping each CR and writing both characters for each LF gives "a\nb" and "a\r\nb" the same
    // result.
    if (text[i] == '\r') continue;
    if (text[i] == '\n') out += "\r\n";
    else out += text[i];
  }
  // The boundary that may follow must start on its own line. An empty text becomes a single line
  // end.
  if (out.size() < 2 || out.compare(out.size() - 2, 2, "\r\n") != 0) out += "\r\n";
  return out;
}

std::string DateHeader() {
  const time_t t = time_t(Now());
  struct tm tm;
  gmtime_r(&t, &tm);
  char buf[64];
  std::strftime(buf, sizeof buf, "%a, %d %b %Y %H:%M:%S +0000", &tm);
  return buf;
}

std::string FileName(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Borrows the text, which must outlive the transfer.
struct Upload {
  const std::string* text;
  size_t at = 0;
};

// libcurl calls this repeatedly until it returns 0, which ends the upload. `at` never passes the
// size, so the subtraction cannot wrap.
size_t ReadUpload(char* buffer, size_t size, size_t count, void* user) {
  auto* u = static_cast<Upload*>(user);
  const size_t n = std::min(size * count, u->text->size() - u->at);
  std::memcpy(buffer, u->text->data() + u->at, n);
  u->at += n;
  return n;
}

// The address inside "Name <address>", or the text itself.
std::string Address(const std::string& s) {
  const size_t lt = s.find('<'), gt = s.rfind('>');
  if (lt != std::string::npos && gt != std::string::npos && gt > lt) return s.substr(lt + 1, gt - lt - 1);
  return s;
}

// The "key=value" lines of the [Mail] section (names without regard to case, blanks trimmed).
class MailIni {
 public:
  explicit MailIni(const std::string& text) {
    bool inMail = false;
    size_t at = 0;
    // A last line without a line end is still read: `end` becomes the size, and `at` then steps
    // past it and stops the loop.
    while (at <= text.size()) {
      size_t end = text.find('\n', at);
      if (end == std::string::npos) end = text.size();
      std::string line = Trim(text.substr(at, end - at));
      at = end + 1;
      if (line.empty() || line[0] == ';' || line[0] == '#') continue;
      if (line.front() == '[' && line.back() == ']') {
        inMail = Lower(Trim(line.substr(1, line.size() - 2))) == "mail";
        continue;
      }
      // Splits at the first "=", so a value may itself contain one.
      const size_t eq = line.find('=');
      if (inMail && eq != std::string::npos)
        values_.emplace_back(Lower(Trim(line.substr(0, eq))), Trim(line.substr(eq + 1)));
    }
  }
  std::string Get(const std::string& key) const {
    // The first of duplicate keys wins. A missing key and an empty value look the same to the
    // caller.
    for (const auto& [k, v] : values_)
      if (k == key) return v;
    return {};
  }

 private:
  static std::string Trim(const std::string& s) {
    const size_t b = s.find_first_not_of(" \t\r"), e = s.find_last_not_of(" \t\r");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
  }
  static std::string Lower(std::string s) {
    // tolower needs an unsigned char value; a negative char would be undefined behaviour.
    for (char& c : s) c = char(std::tolower(uint8_t(c)));
    return s;
  }
  std::vector<std::pair<std::string, std::string>> values_;
};

}  // namespace

bool ReadMailSettings(const std::string& path, MailSettings* out, std::string* error) {
  // Filled in locally and handed over only on success, so a failed read leaves *out as it was.
  MailSettings s;
  bool ok = false;
  const std::string text = ReadWhole(path, &ok);
  if (!ok) {
    *out = s;
    return true;
  }
  MailIni ini(text);
  s.server = ini.Get("server");
  if (auto p = ini.Get("port"); !p.empty()) {
    char* end = nullptr;
    const long v = std::strtol(p.c_str(), &end, 10);
    // strtol stops at the first character it cannot use, so "587x" leaves *end at "x" and is
    // refused, as are 0 and 65536.
    if (*end || v < 1 || v > 65535) {
      *error = path + ": port \"" + p + "\" is not a port number";
      return false;
    }
    s.port = int(v);
  }
  const std::string security = ini.Get("security");
  if (security == "starttls") s.startTls = true;
  else if (!security.empty() && security != "tls") {
    *error = path + ": security is tls or starttls, not \"" + security + "\"";
    return false;
  }
  s.account = ini.Get("account");
  s.defaultSender = ini.Get("sender");
  s.supportEnglish = ini.Get("support_en");
  s.supportFrench = ini.Get("support_fr");
  s.caFile = ini.Get("ca_file");
  if (auto sm = ini.Get("sendmail"); !sm.empty()) s.sendmail = sm;
  // Refuses the whole file, even if a password_file is named as well.
  if (!ini.Get("password").empty()) {
    *error = path + ": a password is not kept in this file; name a password_file readable by its "
                    "owner only";
    return false;
  }
  if (auto pf = ini.Get("password_file"); !pf.empty()) {
    struct stat st;
    if (::stat(pf.c_str(), &st) != 0) {
      *error = "password file " + pf + ": " + std::strerror(errno);
      return false;
    }
    // Any permission bit for group or others refuses the file: 0640 leaves 040 here, 0600 leaves
    // 0.
    if (st.st_mode & (S_IRWXG | S_IRWXO)) {
      *error = "password file " + pf + " may be read by others: make it readable by its owner only";
      return false;
    }
    s.password = ReadWhole(pf, &ok);
    if (!ok) {
      *error = "password file " + pf + " cannot be read";
      return false;
    }
    // Editors tend to end a file with a line end, which would make the login fail. Blanks stay,
    // since they may belong to the password.
    while (!s.password.empty() && (s.password.back() == '\n' || s.password.back() == '\r'))
      s.password.pop_back();
    // Registered before the settings reach the caller, so later log entries are already masked.
    if (!s.password.empty()) RegisterLogSecret(s.password);
  }
  *out = std::move(s);
  return true;
}

std::string ComposeMail(const MailMessage& m, const std::string& boundary) {
  std::string out;
  out += "Date: " + DateHeader() + "\r\n";
  // A line end left in a header value would start a new header line, hence OneLine around the
  // values supplied by the caller.
  if (!m.sender.empty()) out += "From: " + OneLine(m.sender) + "\r\n";
  out += "To: " + OneLine(m.recipient) + "\r\n";
  out += "Subject: " + OneLine(m.subject) + "\r\n";
  out += "MIME-Version: 1.0\r\n";
  bool ok = false;
  const std::string attached = m.attachment.empty() ? std::string() : ReadWhole(m.attachment, &ok);
  // `ok` is also false when no attachment was named; in both cases a plain single-part message
  // goes out.
  if (!ok) {
    out += "Content-Type: text/plain; charset=windows-1252\r\n\r\n";
    out += CrLf(m.body);
    return out;
  }
  out += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
  out += "--" + boundary + "\r\n";
  out += "Content-Type: text/plain; charset=windows-1252\r\n\r\n";
  out += CrLf(m.body);
  out += "--" + boundary + "\r\n";
  const std::string name = OneLine(FileName(m.attachment));
  // The attached reports are written in Windows-1252, as the suite's texts are.
  out += "Content-Type: text/html; charset=windows-1252; name=\"" + name + "\"\r\n";
  out += "Content-Transfer-Encoding: base64\r\n";
  out += "Content-Disposition: attachment; filename=\"" + name + "\"\r\n\r\n";
  out += Base64(attached);
  // The two dashes after the boundary mark the end of the last part.
  out += "--" + boundary + "--\r\n";
  return out;
}

bool EmailByHttps(const MailSettings& s, const MailMessage& m, std::string* error) {
  if (s.server.empty()) {
    *error = "no mail server is set for this installation";
    return false;
  }
  if (m.recipient.empty()) {
    *error = "no recipient";
    return false;
  }
  // Runs once per process, and the result is remembered: after a failed start, later calls fail
  // too.
  static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  if (!initialised) {
    *error = "the mail library could not start";
    return false;
  }
  std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), curl_easy_cleanup);
  if (!curl) {
    *error = "the mail library could not start";
    return false;
  }
  // Base64 text has no "_", so the boundary cannot turn up inside the encoded attachment.
  const std::string text = ComposeMail(m, "=_kx_part_" + std::to_string(Now()));
  const std::string url = std::string(s.startTls ? "smtp://" : "smtps://") + s.server + ":" +
                          std::to_string(s.port);
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
  curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  // The value 2 requires the certificate to name the host we connect to; the option above checks
  // its chain.
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!s.caFile.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, s.caFile.c_str());
  if (!s.account.empty()) {
    curl_easy_setopt(c, CURLOPT_USERNAME, s.account.c_str());
    curl_easy_setopt(c, CURLOPT_PASSWORD, s.password.c_str());
  }
  const std::string from = "<" + Address(m.sender.empty() ? s.defaultSender : m.sender) + ">";
  curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.c_str());
  const std::string to = "<" + Address(m.recipient) + ">";
  // libcurl keeps only a pointer to this list, so it must live until the transfer is over.
  std::unique_ptr<curl_slist, void (*)(curl_slist*)> rcpt(curl_slist_append(nullptr, to.c_str()),
                                                         curl_slist_free_all);
  curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt.get());
  Upload upload{&text};
  curl_easy_setopt(c, CURLOPT_READFUNCTION, ReadUpload);
  curl_easy_setopt(c, CURLOPT_READDATA, &upload);
  curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 15L);
  curl_easy_setopt(c, CURLOPT_TIMEOUT, long(s.timeoutSeconds));
  // Keeps libcurl from using signals for its timeouts, which would be unsafe with several threads.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  // Starts empty, so that a failure without details falls back to the general text for the code.
  char detail[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, detail);
  const CURLcode rc = curl_easy_perform(c);
  if (rc != CURLE_OK) {
    *error = "mail to " + m.recipient + " through " + s.server + " failed: " +
             (detail[0] ? detail : curl_easy_strerror(rc));
    LogError(*error, kLogLevelError);
    return false;
  }
  return true;
}

bool EmailByBlat(const MailSettings& s, const MailMessage& m, std::string* error) {
  if (s.sendmail.empty() || ::access(s.sendmail.c_str(), X_OK) != 0) {
    *error = "there is no mail program " + s.sendmail;
    return false;
  }
  const std::string text = ComposeMail(m, "=_kx_part_" + std::to_string(Now()));
  int pipeFds[2];
  // Close-on-exec keeps the write end out of the child, which would otherwise never see the end of
  // its own input. The copy made on descriptor 0 does not carry the flag.
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
    *error = std::string("mail program: ") + std::strerror(errno);
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[0], 0);
  // "-i" keeps a line with a single "." from ending the message, and "--" keeps a recipient that
  // starts with "-" from being read as an option.
  std::string arg0 = "sendmail", argI = "-i", argEnd = "--", rcpt = Address(m.recipient);
  std::vector<char*> argv = {arg0.data(), argI.data(), argEnd.data(), rcpt.data(), nullptr};
  pid_t pid = 0;
  // posix_spawn returns the error number instead of setting errno, so the message below uses rc.
  const int rc = posix_spawn(&pid, s.sendmail.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeFds[0]);
  if (rc != 0) {
    ::close(pipeFds[1]);
    *error = "mail program " + s.sendmail + ": " + std::strerror(rc);
    return false;
  }
  // A program that stops reading must not kill us with SIGPIPE.
  struct sigaction ignore {}, old {};
  // The signal's action belongs to the whole process, so the old one is put back once writing is
  // over.
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGPIPE, &ignore, &old);
  size_t at = 0;
  // A pipe may take only part of the text at a time. An error other than an interruption leaves
  // `at` short, which is reported after the wait.
  while (at < text.size()) {
    const ssize_t n = ::write(pipeFds[1], text.data() + at, text.size() - at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    at += size_t(n);
  }
  ::close(pipeFds[1]);
  ::sigaction(SIGPIPE, &old, nullptr);
  int status = 0;
  // Waits only after the write end is closed: a program reading to the end of its input would
  // otherwise never exit. It also runs after a failed write, so that the child is reaped.
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // An exit status of 0 is not enough if part of the text was never taken.
  if (at < text.size() || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    *error = "mail program " + s.sendmail + " did not take the message";
    LogError(*error, kLogLevelError);
    return false;
  }
  return true;
}

}  // namespace kx
