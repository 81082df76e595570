#pragma once

#include <memory>
#include <string>

namespace corvane::host {

// CORVANE_LOG pointed at a new file of the tool's own while this lives, and
// put back as it was (unset stays unset) by Restore or at the end.
class LogRedirect {
 public:
  LogRedirect();
  ~LogRedirect();
  LogRedirect(const LogRedirect&) = delete;
  LogRedirect& operator=(const LogRedirect&) = delete;

  // False when no file could be made; the variable is then untouched.
  bool Redirected() const;
  // Whether CORVANE_LOG was set before, to any value.
  bool WasSet() const;
  // The file's bytes; the file is deleted.
  std::string TakeFile();
  void Restore();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace corvane::host
