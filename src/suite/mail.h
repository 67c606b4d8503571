// E-mail to the suite's support service: a message with one attached file, sent by SMTP over
// TLS with the installation's account (EmailByHttps) or handed to the system's sendmail
// program (EmailByBlat).
//
// The installation's mail settings are the support file "mail.ini" (GetSupportFilePath):
//   [Mail]
//   server=smtp.example.org     port=465 (implicit TLS) or 587 with security=starttls
//   account=login name          password_file=path of a file holding only the password
//   sender=default sender       support_en=... support_fr=... (the support addresses)
//   ca_file=extra certificates to trust (optional)   sendmail=/usr/sbin/sendmail (fallback)
// The password is never kept in mail.ini: its file must be readable by its owner only, and the
// password is masked in the error log.
#pragma once

#include <string>

namespace kx {

struct MailSettings {
  std::string server;
  int port = 465;
  bool startTls = false;  // false: TLS from the first byte; true: STARTTLS, required
  std::string account;
  std::string password;
  std::string defaultSender;
  std::string supportEnglish, supportFrench;
  std::string caFile;
  std::string sendmail = "/usr/sbin/sendmail";
  int timeoutSeconds = 60;

  // The support address for a language ('F' French, else English).
  const std::string& Support(char language) const {
    return language == 'F' ? supportFrench : supportEnglish;
  }
};

// Reads the settings of the installation; a missing file gives the defaults (no server). False
// with a message when the file or the password file cannot be used (a password file that
// others may read is refused).
bool ReadMailSettings(const std::string& path, MailSettings* out, std::string* error);

struct MailMessage {
  std::string sender;      // empty: none named (sendmail uses the system's)
  std::string recipient;
  std::string subject;
  std::string body;        // lines separated by "\n"
  std::string attachment;  // path of the file to attach; empty or unreadable: none
};

// The message as sent: headers, a text part and the attachment in base64 (MIME), lines ended by
// CR LF. `boundary` separates the parts.
std::string ComposeMail(const MailMessage& m, const std::string& boundary);

// Sends by SMTP over TLS (certificates verified); false with the reason.
bool EmailByHttps(const MailSettings& settings, const MailMessage& m, std::string* error);
// Hands the message to the sendmail program, started without a shell; false when there is no
// such program or it fails.
bool EmailByBlat(const MailSettings& settings, const MailMessage& m, std::string* error);

}  // namespace kx
