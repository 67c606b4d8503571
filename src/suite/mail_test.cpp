/*
 * Exercises both ways of sending and the reading of settings against real counterparts: a local
 * SMTP server with its own certificate, and small shell scripts in place of the mail program. The
 * fixture builds one message with awkward content, and the tests compare what arrived with what
 * was sent. Files live in a scratch folder that the fixture owns.
 */
#include "mail.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "log_error.h"
#include "scratch_dir.h"
#include "smtp_test_server.h"

namespace kx {
namespace {

// The mode is set by chmod after writing, because the process's umask affects a new file and an
// existing file keeps its old mode.
void Write(const std::string& path, const std::string& text, mode_t mode = 0600) {
  std::ofstream(path, std::ios::binary) << text;
  ::chmod(path.c_str(), mode);
}

// The decoded base64 body of the message's attachment part.
std::string AttachmentOf(const std::string& data) {
  const size_t head = data.find("Content-Disposition: attachment");
  if (head == std::string::npos) return "<none>";
  // The four characters skipped are the blank line that ends the part's headers; the body runs up
  // to the next boundary line.
  const size_t start = data.find("\r\n\r\n", head) + 4;
  const size_t end = data.find("\r\n--", start);
  std::string b64 = data.substr(start, end - start), out;
  uint32_t v = 0;
  int bits = 0;
  for (char c : b64) {
    const std::string abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const size_t d = abc.find(c);
    // Skips the line ends and the "=" padding.
    if (d == std::string::npos) continue;
    v = (v << 6) | uint32_t(d);
    // Emits a byte once eight bits are there: after "TQ" there are 12, so "M" comes out and the 4
    // left over are dropped. Old high bits shifted out of v do no harm.
    if ((bits += 6) >= 8) out += char((v >> (bits -= 8)) & 0xFF);
  }
  return out;
}

class MailTest : public ::testing::Test {
 protected:
  MailMessage Message() {
    MailMessage m;
    m.sender = "bureau@cabinet.test";
    m.recipient = "support@suite.test";
    // The line end here must arrive as a blank, and the body line starting with "." must survive
    // SMTP's treatment of leading dots.
    m.subject = "T1-2024 (1.00)\nReports";
    m.body = "Status Summary Report\n\n.hidden line\nCATEGORY=Reports";
    m.attachment = dir.File("StatusSummary.htm");
    Write(m.attachment, "<html>\n<body>&nbsp;</body>\n</html>\n", 0644);
    return m;
  }
  MailSettings Settings(const SmtpTestServer& server) {
    MailSettings s;
    s.server = "127.0.0.1";
    s.port = server.Port();
    s.account = "cabinet";
    s.password = "pa55-w0rd";
    // The test server's certificate is verified against this file, so verification stays on in the
    // test.
    s.caFile = server.CaFile();
    s.timeoutSeconds = 10;
    return s;
  }
  ScratchDir dir;
};

TEST_F(MailTest, SendsOverTlsWithLoginHeadersBodyAndAttachment) {
  SmtpTestServer server(dir.File("ca.pem"));
  const MailMessage m = Message();
  std::string error;
  ASSERT_TRUE(EmailByHttps(Settings(server), m, &error)) << error;
  const auto got = server.Messages();
  ASSERT_EQ(got.size(), 1u);
  // The length is needed because the text starts with a NUL: 1 + 7 + 1 + 9 = 18 bytes.
  EXPECT_EQ(got[0].authPlain, std::string("\0cabinet\0pa55-w0rd", 18));
  EXPECT_EQ(got[0].mailFrom, "<bureau@cabinet.test>");
  EXPECT_EQ(got[0].rcptTo, "<support@suite.test>");
  const std::string& d = got[0].data;
  EXPECT_NE(d.find("From: bureau@cabinet.test\r\n"), std::string::npos);
  EXPECT_NE(d.find("To: support@suite.test\r\n"), std::string::npos);
  EXPECT_NE(d.find("Subject: T1-2024 (1.00) Reports\r\n"), std::string::npos);
  EXPECT_NE(d.find("\r\nStatus Summary Report\r\n\r\n.hidden line\r\nCATEGORY=Reports\r\n"),
            std::string::npos);
  EXPECT_NE(d.find("filename=\"StatusSummary.htm\""), std::string::npos);
  // The report is written in Windows-1252 (its accents), and its part says so.
  EXPECT_NE(d.find("Content-Type: text/html; charset=windows-1252; name=\"StatusSummary.htm\"\r\n"),
            std::string::npos)
      << d.substr(0, 800);
  // Compares the decoded bytes with the file itself, so an error in the encoding or the line
  // splitting would show.
  EXPECT_EQ(AttachmentOf(d), FileBytes(m.attachment));
}

TEST_F(MailTest, UntrustedCertificateOrMissingServerFailsWithReason) {
  SmtpTestServer server(dir.File("ca.pem"));
  SmtpTestServer stranger(dir.File("other.pem"));  // its certificate is not the server's
  MailSettings s = Settings(server);
  // Trusting only the other server's certificate must make the TLS handshake fail, so no message
  // may arrive.
  s.caFile = stranger.CaFile();
  std::string error;
  EXPECT_FALSE(EmailByHttps(s, Message(), &error));
  EXPECT_NE(error.find("127.0.0.1"), std::string::npos) << error;
  EXPECT_TRUE(server.Messages().empty());
  s.server.clear();
  EXPECT_FALSE(EmailByHttps(s, Message(), &error));
  EXPECT_EQ(error, "no mail server is set for this installation");
}

TEST_F(MailTest, SettingsReadPasswordOnlyFromAPrivateFile) {
  std::string error;
  MailSettings s;
  // A missing file counts as success and yields the defaults, with an empty server.
  ASSERT_TRUE(ReadMailSettings(dir.File("none.ini"), &s, &error));
  EXPECT_TRUE(s.server.empty());

  const std::string pw = dir.File("smtp.pw");
  Write(pw, "t0p-secret\n", 0600);
  const std::string ini = dir.File("mail.ini");
  // The server under [Other] must be ignored, while the upper-case section name and the blanks
  // around "Server" must not matter.
  Write(ini, "[Other]\nserver=wrong\n[MAIL]\n Server = mail.test \nport=587\nsecurity=starttls\n"
             "account=me\npassword_file=" + pw + "\nsupport_en=en@s.test\nsupport_fr=fr@s.test\n",
        0644);
  ASSERT_TRUE(ReadMailSettings(ini, &s, &error)) << error;
  EXPECT_EQ(s.server, "mail.test");
  EXPECT_EQ(s.port, 587);
  EXPECT_TRUE(s.startTls);
  EXPECT_EQ(s.password, "t0p-secret");
  EXPECT_EQ(s.Support('F'), "fr@s.test");
  EXPECT_EQ(s.Support('E'), "en@s.test");

  // The password never reaches the log.
  SetErrorLogFolder(dir.Path());
  // The test registers nothing itself: reading the settings has already done so.
  LogError("login failed for t0p-secret", kLogLevelError);
  SetErrorLogFolder("");
  EXPECT_EQ(FileBytes(dir.File(kErrorLogFileName)).find("t0p-secret"), std::string::npos);

  // Each case breaks one rule. The mode matters only where the password file is examined: 0640
  // opens it to the group, 0604 to others.
  struct Case {
    std::string ini;
    mode_t pwMode;
    std::string errorPart;
  } cases[] = {
      {"[Mail]\npassword_file=" + pw + "\n", 0640, "may be read by others"},
      {"[Mail]\npassword_file=" + pw + "\n", 0604, "may be read by others"},
      {"[Mail]\npassword=plain\n", 0600, "not kept in this file"},
      {"[Mail]\npassword_file=" + dir.File("gone") + "\n", 0600, "No such file"},
      {"[Mail]\nport=99999\n", 0600, "not a port number"},
      {"[Mail]\nsecurity=none\n", 0600, "tls or starttls"},
  };
  // Both the ini file and the password file's mode are set anew, so no case depends on the one
  // before.
  for (const auto& c : cases) {
    Write(ini, c.ini, 0644);
    ::chmod(pw.c_str(), c.pwMode);
    error.clear();
    EXPECT_FALSE(ReadMailSettings(ini, &s, &error)) << c.ini;
    EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
  }
}

TEST_F(MailTest, SendmailFallbackGetsRecipientAsOneArgumentAndTheMessage) {
  MailSettings s;
  s.sendmail = dir.File("sendmail");
  // The script writes each argument in brackets on its own line and saves its input, so a split
  // recipient would show as extra lines.
  Write(s.sendmail,
        "#!/bin/sh\nfor a in \"$@\"; do echo \"[$a]\"; done > \"$(dirname \"$0\")/args\"\n"
        "cat > \"$(dirname \"$0\")/stdin\"\n",
        0700);
  MailMessage m = Message();
  // If a shell ever saw this text it would create the file "owned"; the check below proves that it
  // stayed one argument.
  m.recipient = "x@y.test; touch " + dir.File("owned");
  std::string error;
  ASSERT_TRUE(EmailByBlat(s, m, &error)) << error;
  EXPECT_EQ(FileBytes(dir.File("args")), "[-i]\n[--]\n[x@y.test; touch " + dir.File("owned") + "]\n");
  EXPECT_FALSE(std::ifstream(dir.File("owned")).good());
  const std::string in = FileBytes(dir.File("stdin"));
  EXPECT_NE(in.find("Subject: T1-2024 (1.00) Reports\r\n"), std::string::npos);
  EXPECT_EQ(AttachmentOf(in), FileBytes(m.attachment));

  // This program reads the whole message, so only its exit status of 3 can reveal the failure.
  Write(s.sendmail, "#!/bin/sh\ncat >/dev/null\nexit 3\n", 0700);
  EXPECT_FALSE(EmailByBlat(s, m, &error));
  // Caught by the check for an executable file, before any process is started.
  s.sendmail = dir.File("absent");
  EXPECT_FALSE(EmailByBlat(s, m, &error));
  EXPECT_NE(error.find("no mail program"), std::string::npos);
}

}  // namespace
}  // namespace kx
