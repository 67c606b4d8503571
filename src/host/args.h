// The command line of one kxclients subcommand: options ("--name value", "--flag") and the
// remaining positional words.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kx::host {

class Args {
 public:
  // `flags` are the options that take no value; every other "--name" takes the next word.
  // Repeated options keep every value in order.
  Args(const std::vector<std::string>& words, const std::vector<std::string>& flags);

  bool ok() const { return error_.empty(); }
  // "--help" was given (anywhere; it is no option of its own).
  bool HelpAsked() const { return helpAsked_; }
  const std::string& error() const { return error_; }

  bool Has(const std::string& name) const { return values_.count(name) > 0; }
  std::optional<std::string> Get(const std::string& name) const;
  std::vector<std::string> GetAll(const std::string& name) const;
  // The value as an integer in [lo, hi]; an unparsable or out-of-range value sets error().
  std::optional<long long> GetInt(const std::string& name, long long lo, long long hi);
  const std::vector<std::string>& Positional() const { return positional_; }
  // Fails when an option outside `known` was given.
  bool OnlyKnown(const std::vector<std::string>& known);

 private:
  std::map<std::string, std::vector<std::string>> values_;
  std::vector<std::string> positional_;
  std::string error_;
  bool helpAsked_ = false;
};

// Prints a command's usage on standard output (after "usage: " when it does not begin so),
// for --help; returns 0.
int PrintUsage(const char* usage);
// Prints "<prefix><message>" and then the usage on standard error, for arguments a command
// cannot use; returns 2, a usage error's exit status.
int UsageError(const char* prefix, const std::string& message, const char* usage);

}  // namespace kx::host
