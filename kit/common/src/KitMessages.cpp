/*
 * Shows the kit's messages through one process-wide, replaceable sink and formats their texts. The
 * printf-style and coded-error entry points build a string, KitMessageBox adds the application
 * title, and KitMessageBoxTitled hands both to the sink or, when none is set, to a stderr line.
 * Sink and title share one mutex, which is held only to copy or swap them and never during a sink
 * call.
 */
#include "kit/KitMessages.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace {

std::mutex& Lock() {
  static std::mutex m;
  return m;
}

KitMessageSink& CurrentSink() {
  static KitMessageSink sink;
  return sink;
}

std::string& Title() {
  static std::string title = program_invocation_short_name ? program_invocation_short_name : "";
  return title;
}

// The default: one stderr line, answered OK at once.
int LogSink(void*, const char* text, const char* title, unsigned) {
  std::string line(title);
  line.append(": ");
  for (const char* p = text; *p; ++p) {
    if (*p == '\n') {
      // A run of newlines becomes one separator and a trailing run vanishes: "a\n\nb\n" prints as
      // "a | b".
      if (p[1] != '\n' && p[1] != '\0') line += " | ";
    } else {
      line += *p;
    }
  }
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);
  return kKitAnswerOk;
}

}  // namespace

KitMessageSink KitSetMessageSink(KitMessageSinkFn fn, void* context) {
  std::lock_guard<std::mutex> g(Lock());
  KitMessageSink previous = CurrentSink();
  CurrentSink() = KitMessageSink{fn, fn ? context : nullptr};
  return previous;
}

void KitSetApplicationTitle(const std::string& title) {
  std::lock_guard<std::mutex> g(Lock());
  Title() = title;
}

std::string KitGetApplicationTitle() {
  std::lock_guard<std::mutex> g(Lock());
  return Title();
}

int KitMessageBoxTitled(const std::string& text, const std::string& title, unsigned flags) {
  KitMessageSink sink;
  {
    std::lock_guard<std::mutex> g(Lock());
    // Copied out so the sink runs without the lock; the mutex is not recursive, so a sink that
    // asks for the title would otherwise deadlock.
    sink = CurrentSink();
  }
  if (sink.fn == nullptr) return LogSink(nullptr, text.c_str(), title.c_str(), flags);
  return sink.fn(sink.context, text.c_str(), title.c_str(), flags);
}

int KitMessageBox(const std::string& text, unsigned flags) {
  return KitMessageBoxTitled(text, KitGetApplicationTitle(), flags);
}

int ShowKitError(const char* codedText, const char* detail) {
  std::string coded = codedText ? codedText : "";
  bool hasCode = coded.size() >= 4;
  for (size_t i = 0; hasCode && i < 4; ++i) hasCode = coded[i] >= '0' && coded[i] <= '9';
  std::string text = "Lodestar Forms DLL Error";
  if (hasCode) {
    // "1190Could not open" gives " 1190: Could not open"; "12" and "123x" have no full code and
    // keep their digits as plain text.
    text.append(" ").append(coded, 0, 4).append(": ").append(coded, 4, std::string::npos);
  } else {
    text.append(": ").append(coded);
  }
  if (detail != nullptr) {
    text += "\n";
    text += detail;
  }
  return KitMessageBox(text, kKitBoxOk);
}

std::string KitFormatV(const char* format, va_list args) {
  std::string out;
  if (format == nullptr) return out;
  va_list again;
  // Measuring the length uses up args, so the second pass needs its own copy taken beforehand.
  va_copy(again, args);
  const int n = std::vsnprintf(nullptr, 0, format, args);
  if (n > 0) {
    out.resize(static_cast<size_t>(n));
    // The terminator lands on the string's own closing null, hence size() + 1.
    std::vsnprintf(out.data(), out.size() + 1, format, again);
  }
  va_end(again);
  return out;
}

std::string KitFormat(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string out = KitFormatV(format, args);
  va_end(args);
  return out;
}

int MessageBoxFormatV(unsigned flags, const char* format, va_list args) {
  char buffer[1024];
  // Longer texts are cut to 1023 characters plus the terminator.
  int n = std::vsnprintf(buffer, sizeof buffer, format ? format : "", args);
  if (n < 0) buffer[0] = '\0';
  return KitMessageBox(buffer, flags);
}

int MessageBoxFormat(const char* format, ...) {
  va_list args;
  va_start(args, format);
  int answer = MessageBoxFormatV(kKitBoxIconExclamation | kKitBoxOk, format, args);
  va_end(args);
  return answer;
}
