// A message sink that records every box instead of showing it: for tests.
#pragma once

#include <string>
#include <vector>

#include "kit/KitMessages.h"

class KIT_EXPORT KitRecordingSink {
 public:
  struct Box {
    std::string text;
    std::string title;
    unsigned flags = 0;
  };

  // Installs itself as the process's sink; the destructor restores the
  // previous one. Every box is answered with `answer`.
  explicit KitRecordingSink(int answer = kKitAnswerOk);
  ~KitRecordingSink();
  KitRecordingSink(const KitRecordingSink&) = delete;
  KitRecordingSink& operator=(const KitRecordingSink&) = delete;

  const std::vector<Box>& Boxes() const { return boxes_; }
  size_t Count() const { return boxes_.size(); }
  // Text of the last box, "" when none was shown.
  std::string LastText() const;
  void Clear() { boxes_.clear(); }

 private:
  static int Record(void* context, const char* text, const char* title, unsigned flags);

  std::vector<Box> boxes_;
  int answer_;
  KitMessageSink previous_;
};
