// cKorvaxPolicy: the suite's policy object, created by the host and handed over in the suite
// context: encryption switches, feature and preference bit words, database location, domain,
// the integration password and the restricted-user word.
//
// The integration password lives only in memory: it is never logged (the error log masks it
// while an object holds it) and never written anywhere; it is wiped when replaced or destroyed.
#pragma once

#include <cstdint>
#include <string>

namespace kx::clist {

class cKorvaxPolicy {
 public:
  cKorvaxPolicy();
  cKorvaxPolicy(const cKorvaxPolicy& other);
  cKorvaxPolicy& operator=(const cKorvaxPolicy& other);
  ~cKorvaxPolicy();

  // Word indexes 0 and 1; any other index reads 0 and stores nothing.
  int RetrieveFeatureBits(int index) const;
  void ReplaceFeatureBits(int index, int value);
  int RetrievePreferenceBits(int index) const;
  void ReplacePreferenceBits(int index, int value);
  // Whether any of the bits of `mask` is set in feature (preference) word `index`.
  bool GetFeatureBit(int mask, int index = 0) const;
  bool GetPreferenceBit(int mask, int index = 0) const;

  const std::string& GetDBLocation() const { return dbLocation_; }
  const std::string& GetDomain() const { return domain_; }
  const std::string& GetSDKPwd() const { return sdkPwd_; }
  void SetDBLocation(std::string v) { dbLocation_ = std::move(v); }
  void SetDomain(std::string v) { domain_ = std::move(v); }
  void SetSDKPwd(std::string v);

  void SetEncryptKX_COMP(bool on) { encryptComp_ = on; }
  void SetEncryptKX_WORK(bool on) { encryptWork_ = on; }
  void SetEncryptKX_GBL(bool on) { encryptGbl_ = on; }
  bool EncryptKX_COMP() const { return encryptComp_; }
  bool EncryptKX_WORK() const { return encryptWork_; }
  bool EncryptKX_GBL() const { return encryptGbl_; }

  // Granted stores 0, refused 1.
  void SetUserPermission(bool granted) { restricted_ = granted ? 0 : 1; }
  int32_t Restricted() const { return restricted_; }

 private:
  void WipePassword();

  uint8_t encryptComp_ = 0, encryptWork_ = 0, encryptGbl_ = 0;
  struct BitWords {
    int32_t feature = 0, preference = 0;
  } words_[2];
  std::string dbLocation_, domain_, sdkPwd_;
  int32_t restricted_ = 1;
};

}  // namespace kx::clist
