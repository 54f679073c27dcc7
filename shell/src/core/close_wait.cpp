/*
 * Turns one snapshot of a wait into an answer; an age of exactly kPageAnswerTime closes.
 */
#include "core/close_wait.hpp"

namespace shell::core {

CloseAnswer answer_close_request(const CloseWait& wait) noexcept {
  if (!wait.waiting) return CloseAnswer::Ask;
  if (wait.question_open || wait.age < kPageAnswerTime) return CloseAnswer::Wait;
  return CloseAnswer::Close;
}

}  // namespace shell::core
