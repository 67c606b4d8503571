/*
 * Stores the policy values and keeps the log's masking in step with the password held. Copying,
 * assigning and setting a password register it as a log secret; replacing or destroying it first
 * withdraws that registration and overwrites the characters. Bit words are reached through an
 * index check, so a bad index reads as no bits set.
 */
#include "korvax_policy.h"

#include "suite/log_error.h"

namespace kx::clist {
namespace {

bool ValidIndex(int index) { return index == 0 || index == 1; }

}  // namespace

cKorvaxPolicy::cKorvaxPolicy() = default;

cKorvaxPolicy::cKorvaxPolicy(const cKorvaxPolicy& o)
    : encryptComp_(o.encryptComp_),
      encryptWork_(o.encryptWork_),
      encryptGbl_(o.encryptGbl_),
      words_{o.words_[0], o.words_[1]},
      dbLocation_(o.dbLocation_),
      domain_(o.domain_),
      sdkPwd_(o.sdkPwd_),
      restricted_(o.restricted_) {
  RegisterLogSecret(sdkPwd_);
}

cKorvaxPolicy& cKorvaxPolicy::operator=(const cKorvaxPolicy& o) {
  if (this == &o) return *this;
  encryptComp_ = o.encryptComp_;
  encryptWork_ = o.encryptWork_;
  encryptGbl_ = o.encryptGbl_;
  words_[0] = o.words_[0];
  words_[1] = o.words_[1];
  dbLocation_ = o.dbLocation_;
  domain_ = o.domain_;
  // Goes through the setter so that the old password is withdrawn from the log's secrets and wiped
  // before the new one is stored.
  SetSDKPwd(o.sdkPwd_);
  restricted_ = o.restricted_;
  return *this;
}

cKorvaxPolicy::~cKorvaxPolicy() { WipePassword(); }

int cKorvaxPolicy::RetrieveFeatureBits(int index) const {
  return ValidIndex(index) ? words_[index].feature : 0;
}

void cKorvaxPolicy::ReplaceFeatureBits(int index, int value) {
  if (ValidIndex(index)) words_[index].feature = value;
}

int cKorvaxPolicy::RetrievePreferenceBits(int index) const {
  return ValidIndex(index) ? words_[index].preference : 0;
}

void cKorvaxPolicy::ReplacePreferenceBits(int index, int value) {
  if (ValidIndex(index)) words_[index].preference = value;
}

bool cKorvaxPolicy::GetFeatureBit(int mask, int index) const {
  return (RetrieveFeatureBits(index) & mask) != 0;
}

bool cKorvaxPolicy::GetPreferenceBit(int mask, int index) const {
  return (RetrievePreferenceBits(index) & mask) != 0;
}

void cKorvaxPolicy::SetSDKPwd(std::string v) {
  if (v == sdkPwd_) return;
  WipePassword();
  // Copied, not moved, so that v still holds the characters the loop below overwrites.
  sdkPwd_.assign(v);
  RegisterLogSecret(sdkPwd_);
  // Volatile keeps the compiler from dropping writes to a string that is about to be destroyed.
  volatile char* p = v.data();
  for (size_t i = 0; i < v.size(); ++i) p[i] = 0;
}

void cKorvaxPolicy::WipePassword() {
  // Must come before the overwriting, while the string still holds the text to be forgotten.
  ForgetLogSecret(sdkPwd_);
  volatile char* p = sdkPwd_.data();
  for (size_t i = 0; i < sdkPwd_.size(); ++i) p[i] = 0;
  sdkPwd_.clear();
}

}  // namespace kx::clist
