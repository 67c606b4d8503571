// PracticeExportDlg: asks for the practice client ID of one client. It shows the client's
// number, name and insurance or business number (from the newest family file that holds it);
// the ID takes at most 11 characters, letters and digits only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kx {
class ClientDb;
}

namespace kx::clist {

class PracticeExportDlg {
 public:
  // The dialog's answers: OK, Cancel, and its skip button.
  static constexpr int kOk = 1, kCancel = 2, kSkip = 2864;
  static constexpr size_t kMaxId = 11;

  // Reads what it shows; `db` may be null (nothing but the number is shown then).
  PracticeExportDlg(ClientDb* db, int plan, int year, char language, int32_t fileId,
                    int32_t client);

  int32_t FileId() const { return fileId_; }
  int32_t Client() const { return client_; }
  const std::string& ClientText() const { return clientText_; }
  const std::string& Name() const { return name_; }
  const std::string& Number() const { return number_; }

  // The ID typed (cut to 11 characters).
  void SetId(std::string_view id) { id_ = std::string(id.substr(0, kMaxId)); }
  const std::string& Id() const { return id_; }
  bool OkEnabled() const { return !id_.empty(); }
  // OK: true when every character is an unaccented letter or a digit; otherwise false and
  // `error` holds the message to show (the dialog stays open).
  bool Accept(std::string* error) const;
  // The refusal in the interface language.
  static std::string InvalidIdText(char language);

 private:
  char language_;
  int32_t fileId_, client_;
  std::string clientText_, name_, number_, id_;
};

}  // namespace kx::clist
