// The kit's message boxes, through one replaceable sink per process.
//
// Kit code reports errors where they happen, as "boxes" with a title, a text
// and Win32-style flags. Where they go is decided by the process: the default
// sink writes "title: text" as one line to stderr and answers OK at once, so
// a headless run never blocks; tests install a recording sink
// (kit/RecordingSink.h); a Qt program installs a sink that shows a real box.
//
// Texts may mix Windows-1252 bytes (table cells, field names) with UTF-8
// (paths, SQLite messages); a sink that displays them decodes valid UTF-8
// and takes other bytes as Windows-1252.
#pragma once

#include <cstdarg>
#include <string>

#include "kit/KitExport.h"

// Box flags (the Win32 values) and answers.
constexpr unsigned kKitBoxOk = 0x0;
constexpr unsigned kKitBoxIconStop = 0x10;
constexpr unsigned kKitBoxIconExclamation = 0x30;
constexpr unsigned kKitBoxIconInformation = 0x40;
constexpr int kKitAnswerOk = 1;

// A sink shows one box and returns the button pressed. text and title are
// valid for the call only.
using KitMessageSinkFn = int (*)(void* context, const char* text, const char* title, unsigned flags);

struct KitMessageSink {
  KitMessageSinkFn fn = nullptr;  // null: the default sink
  void* context = nullptr;
};

// Installs a sink and returns the previous one (restore it with another call).
// A null fn restores the default sink.
KIT_EXPORT KitMessageSink KitSetMessageSink(KitMessageSinkFn fn, void* context);

// Title of every kit box. Default: the program's short invocation name.
KIT_EXPORT void KitSetApplicationTitle(const std::string& title);
KIT_EXPORT std::string KitGetApplicationTitle();

// Shows text with the application title; returns the sink's answer.
KIT_EXPORT int KitMessageBox(const std::string& text, unsigned flags);
// Shows text under a title of its own.
KIT_EXPORT int KitMessageBoxTitled(const std::string& text, const std::string& title, unsigned flags);

// The kit's coded error box: a coded text is four decimal digits followed by
// the message. Shows "Lodestar Forms DLL Error " + code + ": " + message, or,
// for a text that does not start with four digits,
// "Lodestar Forms DLL Error: " + the whole text; then "\n" + detail when a
// detail is given. OK button, application title. Null texts count as "".
KIT_EXPORT int ShowKitError(const char* codedText, const char* detail);

// Formats into 1024 bytes (longer results are cut to 1023) and shows the
// result with the given flags and the application title; returns the answer.
// Outside text (paths, names, engine messages) must only ever be a %s
// argument, never the format.
KIT_EXPORT int MessageBoxFormatV(unsigned flags, const char* format, va_list args)
    __attribute__((format(printf, 2, 0)));
// printf-style formatting into a string of any length (no box); outside
// text only as a %s argument. "" for a null format or a formatting error.
KIT_EXPORT std::string KitFormatV(const char* format, va_list args) __attribute__((format(printf, 1, 0)));
KIT_EXPORT std::string KitFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

// MessageBoxFormatV with the exclamation icon and an OK button.
KIT_EXPORT int MessageBoxFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
